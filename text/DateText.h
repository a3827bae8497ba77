#pragma once

#include <QDate>
#include <QString>

namespace kivotra {

// Dates are kept and shown as text in the process-wide format.
inline constexpr auto IsoDateFormat = "yyyy-MM-dd";

// "일", "월", ... "토" for the date's day of the week.
QString KoreanWeekdayName(const QDate &date);

// True for a complete, valid date "YYYY-MM-DD". An empty date box shows only
// its separators and blanks, and a date without leading zeros is too short:
// both are rejected.
bool IsDateText(const QString &text);

// The date as "YYYY-MM-DD".
QString FormatIsoDate(const QDate &date);

} // namespace kivotra
