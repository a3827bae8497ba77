/*
 * Rounds a number to the decimals its format asks for and writes it with optional thousands
 * separators. FormatNumber reads only the part of the format before the semicolon. Whole results
 * below ExactWhole go to wholeNumber, the rest through QString::number.
 */
#include "text/NumberFormat.h"

#include <array>
#include <cmath>

namespace kivotra {

namespace {

// Whole numbers below this are exact in a double: their digits are written
// straight, without a decimal conversion (exports write millions of them).
constexpr double ExactWhole = 1e15;

QString wholeNumber(double rounded, bool grouping, bool negative)
{
    // Filled from the end backwards. Below ExactWhole there are at most 15 digits, 4 commas and a
    // sign, so 32 is enough.
    std::array<char, 32> text;
    auto at = text.end();
    auto n = static_cast<unsigned long long>(rounded);
    int digits = 0;
    do {
        if (grouping && digits > 0 && digits % 3 == 0)
            *--at = ',';
        *--at = char('0' + n % 10);
        n /= 10;
        ++digits;
    } while (n > 0);
    if (negative)
        *--at = '-';
    return QString::fromLatin1(at, text.end() - at);
}

} // namespace

QString FormatNumber(double value, const QString &format)
{
    const QStringView all(format);
    const qsizetype semicolon = all.indexOf(QLatin1Char(';'));
    const QStringView positive = semicolon < 0 ? all : all.left(semicolon);
    const qsizetype dot = positive.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(positive.size() - dot - 1);
    const bool grouping = positive.left(dot < 0 ? positive.size() : dot).contains(QLatin1Char(','));

    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    // Tested after rounding: -0.4 without decimals gives 0, not -0.
    const bool negative = value < 0 && rounded != 0;
    if (decimals == 0 && rounded < ExactWhole)
        return wholeNumber(rounded, grouping, negative);
    QString digits = QString::number(rounded, 'f', decimals);
    if (grouping) {
        const int intEnd = decimals > 0 ? int(digits.indexOf(QLatin1Char('.'))) : int(digits.size());
        // Works from right to left so that positions still to come don't shift: 1234567.89 gets
        // commas at 4 and 1, giving 1,234,567.89. Stopping above 0 avoids a leading comma.
        for (int i = intEnd - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

} // namespace kivotra
