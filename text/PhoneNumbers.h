#pragma once

#include <QString>

namespace kivotra {

// A Korean phone number cut into area code, middle part and last four digits.
struct PhoneParts {
    QString area; // empty for a number typed without one
    QString middle;
    QString last;
    bool valid = false; // the middle part has 3 or 4 digits
};

// Only the digits of the text count. Fewer than 7 give nothing (empty parts,
// not valid). Otherwise the parts are given even when the number is not valid.
PhoneParts SplitPhoneNumber(const QString &text);

// "area-middle-last", or "middle-last" when there is no area code; a number
// typed without an area code takes defaultArea (which may be empty). Empty for
// fewer than 7 digits.
QString FormatPhoneNumber(const QString &defaultArea, const QString &text);

} // namespace kivotra
