/*
 * Takes the dashes out of a phone number and puts them back by a table that is keyed on how the
 * digits start and how many there are. The rows for one start do not overlap in length, so at most
 * one row applies. The key check further down judges one character by its code alone.
 */
#include "widgets/PhoneInput.h"

#include "text/TextHelpers.h"

#include <array>

namespace kivotra {

namespace {

enum class Start { NotZero, Seoul, OtherZero };

// Digit counts from..to of numbers with the given start get a dash after
// `first` characters and, when `second` is not 0, after `second` more.
struct DashForm {
    Start start;
    qsizetype from, to;
    qsizetype first, second;
};

constexpr std::array<DashForm, 8> Forms{{
    {Start::NotZero, 4, 7, 3, 0},
    {Start::NotZero, 8, 8, 4, 0},
    {Start::Seoul, 3, 5, 2, 0},
    {Start::Seoul, 6, 9, 2, 3},
    {Start::Seoul, 10, 10, 2, 4},
    {Start::OtherZero, 4, 6, 3, 0},
    {Start::OtherZero, 7, 10, 3, 3},
    {Start::OtherZero, 11, 11, 3, 4},
}};

} // namespace

QString FormatPhoneInput(const QString &text)
{
    QString digits = RemoveText(text, QStringLiteral("-"));
    const Start start = !digits.startsWith(QLatin1Char('0')) ? Start::NotZero
        : digits.startsWith(QLatin1String("02"))             ? Start::Seoul
                                                             : Start::OtherZero;
    const qsizetype n = digits.size();
    for (const DashForm &form : Forms) {
        if (form.start != start || n < form.from || n > form.to)
            continue;
        // The later dash goes in first, while its position still counts bare digits: 0212345678
        // has ten, so the row with 2 and 4 gives 021234-5678 and then 02-1234-5678.
        if (form.second > 0)
            digits.insert(form.first + form.second, QLatin1Char('-'));
        digits.insert(form.first, QLatin1Char('-'));
        break;
    }
    return digits;
}

bool PhoneKeyRefused(QChar typed)
{
    const char16_t code = typed.unicode();
    return (code >= 33 && code <= 47) || (code >= 58 && code <= 126);
}

} // namespace kivotra
