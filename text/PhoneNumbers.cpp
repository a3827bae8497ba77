#include "text/PhoneNumbers.h"

#include "text/TextHelpers.h"

namespace kivotra {

namespace {

constexpr int MinimumDigits = 7;
constexpr int LastLength = 4;

QString digitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text)
        if (IsIntegerText(QString(c)))
            digits.append(c);
    return digits;
}

} // namespace

PhoneParts SplitPhoneNumber(const QString &text)
{
    QString digits = digitsOf(text);
    PhoneParts parts;
    if (digits.size() < MinimumDigits)
        return parts;
    if (digits.startsWith(QLatin1Char('0'))) {
        // Old 013 numbers are written with the four-digit code 0130 even when
        // typed without its last 0, which then stays among the digits.
        if (digits.startsWith(QLatin1String("013")))
            parts.area = QStringLiteral("0130");
        else
            parts.area = digits.left(digits.startsWith(QLatin1String("02")) ? 2 : 3);
        digits = StripPrefix(digits, parts.area, 1);
    }
    // A remainder shorter than four digits is all last part rather than lost.
    parts.last = digits.right(LastLength);
    parts.middle = digits.left(digits.size() - parts.last.size());
    parts.valid = parts.middle.size() == 3 || parts.middle.size() == 4;
    return parts;
}

QString FormatPhoneNumber(const QString &defaultArea, const QString &text)
{
    const PhoneParts parts = SplitPhoneNumber(text);
    if (parts.last.isEmpty())
        return {};
    const QString area = parts.area.isEmpty() ? defaultArea : parts.area;
    const QString rest = parts.middle + QLatin1Char('-') + parts.last;
    return area.isEmpty() ? rest : area + QLatin1Char('-') + rest;
}

} // namespace kivotra
