#pragma once

#include "widgets/NumEditRules.h"

#include <QLineEdit>

namespace kivotra {

// What TNumIntEdit and TNumFloatEdit share: a right-aligned box that only
// lets a number within [Min, Max] be typed, shows it with thousands
// separators while it does not have the focus and plain while it is edited.
// Value lives in the text: it is read from it and written into it.
template <typename T> class TNumEdit : public QLineEdit {
public:
    T Value() const { return m_rules.read(text()); }
    void setValue(T value);
    T Min() const { return m_rules.min(); }
    void setMin(T min);
    T Max() const { return m_rules.max(); }
    void setMax(T max);
    int Digits() const { return m_rules.digits(); }
    void setDigits(int digits);
    QString ErrorMessage() const { return m_rules.errorMessage; }
    void setErrorMessage(const QString &message) { m_rules.errorMessage = message; }
    // Kept for the owner; the box itself does not use it.
    QString FormatStr() const { return m_formatStr; }
    void setFormatStr(const QString &format) { m_formatStr = format; }

protected:
    TNumEdit(T min, T max, const QString &formatStr, QWidget *parent);

    // An owner that wants to see every key, refused ones included, installs
    // an event filter: it runs before these.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    NumberRules<T> m_rules;
    QString m_formatStr;
    bool m_editing = false; // shown plain since the focus came in
};

extern template class TNumEdit<qint64>;
extern template class TNumEdit<long double>;

} // namespace kivotra
