/*
 * Turns the text of a number box into a value and back, and decides what a keystroke may do to it.
 * ParseNumber reduces the text to plain digits for convert; format builds text from the digit
 * strings of magnitudeDigits. NumberRules adds limits and decimals, and its key() parses the text
 * as it would stand after the key. Overloads of convert and magnitudeDigits carry the difference
 * between qint64 and long double.
 */
#include "widgets/NumEditRules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace kivotra {

namespace {

// Fails on an empty text, on overflow and on anything left over: "12.5" stops at the point and is
// refused, not cut to 12.
bool convert(std::string_view kept, qint64 &value)
{
    // A box with decimals shows "1234.00"; that must read back as 1234.
    if (const auto point = kept.find('.');
        point != std::string_view::npos && kept.find_first_not_of('0', point + 1) == std::string_view::npos)
        kept = kept.substr(0, point);
    const auto [end, error] = std::from_chars(kept.data(), kept.data() + kept.size(), value);
    return error == std::errc() && end == kept.data() + kept.size();
}

bool convert(std::string_view kept, long double &value)
{
    const auto [end, error] = std::from_chars(kept.data(), kept.data() + kept.size(), value);
    return error == std::errc() && end == kept.data() + kept.size();
}

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(std::string &digits)
{
    // The carry runs from the right: "199" turns its nines into zeros and ends as "200".
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    // Reached only when every digit was 9, so "99" becomes "100", one digit longer.
    digits.insert(digits.begin(), '1');
}

struct DecimalDigits {
    std::string whole;    // no leading zeros but a single "0"
    std::string fraction; // exactly the decimals asked for
};

DecimalDigits magnitudeDigits(qint64 value, int decimals)
{
    // Negating as unsigned also works for the smallest qint64, whose magnitude does not fit into
    // qint64.
    const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    return {std::to_string(magnitude), std::string(std::size_t(decimals), '0')};
}

DecimalDigits magnitudeDigits(long double value, int decimals)
{
    // No text typed into a box gives these; show them as 0 rather than garbage.
    if (!std::isfinite(value))
        value = 0;

    // First the 18 significant digits the box keeps, then the decimals shown,
    // both rounded half away from zero on the decimal digits.
    char buffer[64];
    // One digit before the point and 17 after it make the 18: 1234.5 gives
    // "1.23450000000000000e+03".
    std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(value));
    const char *exponent = std::strchr(buffer, 'e');
    // Joins the digits without the character between them, whichever decimal point the C locale
    // prints.
    const std::string significant = buffer[0] + std::string(static_cast<const char *>(buffer) + 2, exponent);
    // The exponent is one less than the number of whole digits: e+03 means four.
    const int wholeLength = std::atoi(exponent + 1) + 1;
    const int length = int(significant.size());

    DecimalDigits out;
    if (wholeLength <= 0) {
        out.whole = "0";
        // For 0.05 the exponent is -2 and wholeLength -1, so one zero goes in front and the
        // fraction starts "05".
        out.fraction = std::string(std::size_t(-wholeLength), '0') + significant;
    } else if (wholeLength >= length) {
        // Beyond 18 digits the whole part is filled with zeros: 1e20 has wholeLength 21 and gets
        // three.
        out.whole = significant + std::string(std::size_t(wholeLength - length), '0');
    } else {
        out.whole = significant.substr(0, std::size_t(wholeLength));
        out.fraction = significant.substr(std::size_t(wholeLength));
    }

    if (out.fraction.size() > std::size_t(decimals)) {
        const bool up = out.fraction[std::size_t(decimals)] >= '5';
        out.fraction.resize(std::size_t(decimals));
        if (up) {
            // Rounded as one string so that a carry crosses the point. 9.996 with two decimals
            // gives "9" and "99", then "999" becomes "1000", split from the right into "10" and
            // "00".
            std::string all = out.whole + out.fraction;
            incrementDigits(all);
            out.whole = all.substr(0, all.size() - out.fraction.size());
            out.fraction = all.substr(out.whole.size());
        }
    } else {
        out.fraction.append(std::size_t(decimals) - out.fraction.size(), '0');
    }
    const auto firstDigit = out.whole.find_first_not_of('0');
    out.whole = firstDigit == std::string::npos ? "0" : out.whole.substr(firstDigit);
    return out;
}

} // namespace

// Only the first character of each separator is kept, and neither may be empty.
NumberSeparators NumberSeparators::of(const QLocale &locale)
{
    return {locale.decimalPoint().front(), locale.groupSeparator().front()};
}

// Group separators and spaces are dropped, so "1,234.00" is read as 1234 where the comma groups.
// Any other foreign character, or a text that convert refuses, gives 0.
template <typename T> T ParseNumber(const QString &text, const NumberSeparators &separators)
{
    std::string kept;
    kept.reserve(std::size_t(text.size()));
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'))
            kept += char(c.unicode());
        else if (c == separators.decimal)
            kept += '.';
        else if (c != separators.group && !c.isSpace())
            return T(0);
    }
    T value{};
    return convert(kept, value) ? value : T(0);
}

// The limits are taken as given: min must not exceed max, which read() relies on.
template <typename T>
NumberRules<T>::NumberRules(T min, T max, NumberSeparators separators)
    : m_separators(separators), m_min(min), m_max(max)
{}

template <typename T> QString NumberRules<T>::limitWarning() const
{
    return errorMessage == NoErrorMessage ? QString() : errorMessage;
}

template <typename T> bool NumberRules<T>::setDigits(int digits)
{
    // Brought into 0 to MaxDigits first, so a request beyond the range counts as no change when
    // that bound is already set.
    digits = qBound(0, digits, MaxDigits);
    if (digits == m_digits)
        return false;
    m_digits = digits;
    return true;
}

// Keeps min at or below max. With max 100, a min of 150 is stored as 100 and the warning is
// returned for the caller to show.
template <typename T> LimitChange NumberRules<T>::setMin(T min)
{
    if (min == m_min)
        return {};
    LimitChange change{true, {}};
    if (min > m_max) {
        change.warning = QStringLiteral("Min-Value has to be less than or equal to Max-Value !");
        min = m_max;
    }
    m_min = min;
    return change;
}

template <typename T> LimitChange NumberRules<T>::setMax(T max)
{
    if (max == m_max)
        return {};
    LimitChange change{true, {}};
    if (max < m_min) {
        change.warning = QStringLiteral("Max-Value has to be greater than or equal to Min-Value !");
        max = m_min;
    }
    m_max = max;
    return change;
}

// Unreadable text counts as 0 and is then bounded too, so with limits 5 to 10 it reads as 5.
template <typename T> T NumberRules<T>::read(const QString &text) const
{
    return qBound(m_min, ParseNumber<T>(text, m_separators), m_max);
}

// A value outside the limits is replaced by the nearer one and comes with the warning; inside them
// the warning is empty.
template <typename T> CheckedValue<T> NumberRules<T>::check(T value) const
{
    if (value > m_max)
        return {m_max, limitWarning()};
    if (value < m_min)
        return {m_min, limitWarning()};
    return {value, {}};
}

template <typename T> QString NumberRules<T>::format(T value, bool withGroups) const
{
    const DecimalDigits digits = magnitudeDigits(value, m_digits);
    QString out;
    // The sign depends on the digits shown: -0.004 with two decimals is "0.00", without a minus.
    if (value < 0 && (digits.whole != "0" || digits.fraction.find_first_not_of('0') != std::string::npos))
        out += QLatin1Char('-');
    const qsizetype wholeLength = qsizetype(digits.whole.size());
    for (qsizetype i = 0; i < wholeLength; ++i) {
        // Counts the digits still to come: in "1234567" a separator goes in when 6 and when 3 are
        // left.
        if (withGroups && i > 0 && (wholeLength - i) % 3 == 0)
            out += m_separators.group;
        out += QLatin1Char(digits.whole[std::size_t(i)]);
    }
    if (!digits.fraction.empty())
        out += m_separators.decimal + QString::fromLatin1(digits.fraction);
    return out;
}

template <typename T> QString NumberRules<T>::grouped(T value) const
{
    return format(value, true);
}

template <typename T> QString NumberRules<T>::plain(T value) const
{
    return format(value, false);
}

template <typename T>
KeyVerdict NumberRules<T>::key(const QString &text, qsizetype selectionStart, qsizetype selectionLength,
                               const QString &typed) const
{
    using Action = KeyVerdict::Action;
    const KeyVerdict pass{Action::Pass, {}, 0, 0};
    const KeyVerdict discard{Action::Discard, {}, 0, 0};
    // Keys without a character (arrows, Delete) and control characters
    // (Backspace, Enter, the clipboard shortcuts) edit as usual.
    if (typed.isEmpty() || (typed.size() == 1 && (typed[0].unicode() < 32 || typed[0].unicode() == 127)))
        return pass;
    if (typed.size() != 1)
        return discard;

    const QChar k = typed[0];
    const QChar minus = QLatin1Char('-');
    const QChar decimal = m_separators.decimal;
    // The text without the selection: a sign or decimal separator that the key overwrites does not
    // count as already present.
    const QString rest = QString(text).remove(selectionStart, selectionLength);
    // Without a selection the key is inserted at selectionStart, which then has to be the cursor
    // position.
    const QString typedText = QString(text).replace(selectionStart, selectionLength, k);

    if (!(k >= QLatin1Char('0') && k <= QLatin1Char('9')) && k != decimal && k != minus)
        return discard;
    if (k == decimal && (rest.contains(decimal) || m_digits == 0))
        return discard;
    // A minus passes only as the first character, once, and only if the minimum is negative.
    if (k == minus && (rest.contains(minus) || m_min >= 0 || !typedText.startsWith(minus)))
        return discard;
    // With two decimals "1.234" has three characters after the separator and the key is dropped.
    if (const qsizetype point = typedText.indexOf(decimal); point >= 0 && typedText.size() - point - 1 > m_digits)
        return discard;

    // A lone sign or separator becomes a number whose last 0 the next digit replaces.
    if (typedText == minus)
        return {Action::Replace, QStringLiteral("-0"), 1, 1};
    if (typedText == decimal)
        return {Action::Replace, QLatin1Char('0') + decimal + QLatin1Char('0'), 2, 1};

    const T number = ParseNumber<T>(typedText, m_separators);
    if (number < m_min || number > m_max) {
        // The limit is returned fully selected, so the next digit replaces it. With max 100,
        // typing 0 after "50" gives 500 and the box shows "100".
        const QString limit = grouped(number < m_min ? m_min : m_max);
        return {Action::Replace, limit, 0, limit.size(), limitWarning()};
    }
    return pass;
}

// The templates are defined in this source file, so other files can link only to these two types.
// A third needs its own lines here and overloads of convert and magnitudeDigits.
template qint64 ParseNumber<qint64>(const QString &, const NumberSeparators &);
template long double ParseNumber<long double>(const QString &, const NumberSeparators &);
template class NumberRules<qint64>;
template class NumberRules<long double>;

} // namespace kivotra
