#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <QtGlobal>

namespace kivotra {

// The rules of the numeric edit boxes (TNumIntEdit, TNumFloatEdit), kept apart
// from the widgets so that every rule can be checked without a window. T is
// qint64 for the whole-number box and long double (80-bit) for the other.

// An ErrorMessage of this text means "show nothing".
inline constexpr QLatin1StringView NoErrorMessage{"[No Text]"};

// The separators a box reads and writes, captured from the locale when the
// box is made ("." and "," on a Korean system).
struct NumberSeparators {
    QChar decimal = QLatin1Char('.');
    QChar group = QLatin1Char(',');
    static NumberSeparators of(const QLocale &locale = QLocale());
};

// Text to number, never failing: digits, '-' and the decimal separator are
// kept, group separators and blanks skipped; any other character, or kept
// characters that do not convert, give 0. The whole-number conversion also
// takes a fraction of zeros only, so that the box's own text with decimals
// reads back.
template <typename T> T ParseNumber(const QString &text, const NumberSeparators &separators = {});

// What a key typed into the box does.
struct KeyVerdict {
    enum class Action {
        Pass,    // the standard editing handles it
        Discard, // nothing happens
        Replace, // nothing is typed; the text and selection below are set instead
    };
    Action action = Action::Pass;
    QString text;
    qsizetype selectionStart = 0;
    qsizetype selectionLength = 0;
    QString warning; // for the box to show; empty for none
};

// A value pulled into the limits, with the warning the box shows when it had
// to be (empty for none).
template <typename T> struct CheckedValue {
    T value;
    QString warning;
};

// A limit being set: whether it changed (so the box rewrites its value) and
// the warning the box shows when the limit was refused.
struct LimitChange {
    bool changed = false;
    QString warning;
};

template <typename T> class NumberRules {
public:
    NumberRules(T min, T max, NumberSeparators separators = NumberSeparators::of());

    static constexpr int MaxDigits = 18;

    // Shown when a typed or written number breaks a limit.
    QString errorMessage = QString(NoErrorMessage);

    const NumberSeparators &separators() const { return m_separators; }
    int digits() const { return m_digits; }
    T min() const { return m_min; }
    T max() const { return m_max; }

    // True when the setting changed, so the box rewrites its value.
    bool setDigits(int digits);
    // A minimum above the maximum (or a maximum below the minimum) is refused
    // with a warning and the other limit is used instead.
    LimitChange setMin(T min);
    LimitChange setMax(T max);

    // The value a text stands for, pulled into [min, max].
    T read(const QString &text) const;
    // A value being written: beyond a limit it becomes that limit, with the
    // error message as its warning.
    CheckedValue<T> check(T value) const;

    // With thousands separators (the box without focus) or without (while it
    // is edited); digits() decimals either way. Floating values count at most
    // 18 significant digits.
    QString grouped(T value) const;
    QString plain(T value) const;

    // The key `typed` (the event's text) arriving in `text` whose selection
    // (or caret, with length 0) is given. Carries the error message as its
    // warning when the key would break a limit.
    KeyVerdict key(const QString &text, qsizetype selectionStart, qsizetype selectionLength,
                   const QString &typed) const;

private:
    QString limitWarning() const;
    QString format(T value, bool withGroups) const;

    NumberSeparators m_separators;
    int m_digits = 0;
    T m_min;
    T m_max;
};

extern template qint64 ParseNumber<qint64>(const QString &, const NumberSeparators &);
extern template long double ParseNumber<long double>(const QString &, const NumberSeparators &);
extern template class NumberRules<qint64>;
extern template class NumberRules<long double>;

} // namespace kivotra
