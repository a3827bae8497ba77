#include "widgets/WidgetNumEdit.h"

#include "foundation/Prompter.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace kivotra {

namespace {
void showWarning(const QString &warning)
{
    if (!warning.isEmpty())
        prompt().message(warning, Prompter::Kind::Warning);
}
} // namespace

template <typename T>
TNumEdit<T>::TNumEdit(T min, T max, const QString &formatStr, QWidget *parent)
    : QLineEdit(parent), m_rules(min, max), m_formatStr(formatStr)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keys go through the filter one by one; an input method would compose
    // Hangul past it.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setText(m_rules.grouped(T(0)));
}

template <typename T> void TNumEdit<T>::setValue(T value)
{
    const CheckedValue<T> checked = m_rules.check(value);
    showWarning(checked.warning);
    setText(m_rules.grouped(checked.value));
}

template <typename T> void TNumEdit<T>::setMin(T min)
{
    const LimitChange change = m_rules.setMin(min);
    showWarning(change.warning);
    if (change.changed)
        setValue(Value());
}

template <typename T> void TNumEdit<T>::setMax(T max)
{
    const LimitChange change = m_rules.setMax(max);
    showWarning(change.warning);
    if (change.changed)
        setValue(Value());
}

template <typename T> void TNumEdit<T>::setDigits(int digits)
{
    if (m_rules.setDigits(digits))
        setValue(Value());
}

template <typename T> void TNumEdit<T>::keyPressEvent(QKeyEvent *event)
{
    // Shortcuts such as Ctrl+V are editing commands, whatever text they carry.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
    const KeyVerdict verdict =
        m_rules.key(text(), start, selectedText().size(), shortcut ? QString() : event->text());
    showWarning(verdict.warning);
    switch (verdict.action) {
    case KeyVerdict::Action::Pass: QLineEdit::keyPressEvent(event); return;
    case KeyVerdict::Action::Replace:
        setText(verdict.text);
        setSelection(int(verdict.selectionStart), int(verdict.selectionLength));
        break;
    case KeyVerdict::Action::Discard: break;
    }
    event->accept();
}

template <typename T> void TNumEdit<T>::focusInEvent(QFocusEvent *event)
{
    if (!m_editing) {
        m_editing = true;
        setText(m_rules.plain(Value()));
        selectAll();
    }
    QLineEdit::focusInEvent(event);
}

template <typename T> void TNumEdit<T>::focusOutEvent(QFocusEvent *event)
{
    // Focus that leaves only for a popup, a message box or another window
    // comes back to the same edit; the text stays as the operator left it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        m_editing = false;
        setText(m_rules.grouped(Value()));
    }
    QLineEdit::focusOutEvent(event);
}

template class TNumEdit<qint64>;
template class TNumEdit<long double>;

} // namespace kivotra
