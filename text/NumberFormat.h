#pragma once

#include <QString>

namespace kivotra {

// Numbers shown with the program's display formats: ",0;-,0", "###,0;-###,0",
// "##,###,##0", "###,##0.00" and the like. A ',' asks for thousands
// separators, the digits after '.' fix the decimals, a negative number gets '-'.
// Halves round away from zero.
QString FormatNumber(double value, const QString &format);

// The program's money format: thousands separators, no decimals.
inline QString FormatMoney(double value)
{
    return FormatNumber(value, QStringLiteral(",0;-,0"));
}

} // namespace kivotra
