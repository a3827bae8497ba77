#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace kivotra {

class TDm;

// The conditions of the customer search, in the order the window shows them.
enum class SearchOption { HomePhone, Mobile, Name, CarNumber, CustomerNumber };
inline constexpr int SearchOptionCount = 5;

// The search text as searched: no leading or trailing blanks, no single quotes.
QString CleanSearchText(const QString &text);

// Opens the shared query on the customers whose home phone, mobile, name or
// last part of the car number contains the text anywhere (a phone number
// typed as digits, with or without dashes, matches the stored number's
// digits whatever separates them), with the columns
// Gono, gName, Tel1, HP and CarNo (both parts of the car number). False on a
// store error.
bool OpenCustomerMatches(TDm &dm, SearchOption option, const QString &text);

// The customer number of a typed whole number: zero-padded to readEnd digits
// (at most 20; no padding for 0 or less). Nothing when the text is not a
// whole number.
std::optional<QString> CustomerNumberOf(const QString &text, int readEnd);

} // namespace kivotra
