#include "widgets/WidgetEntryKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace kivotra {

namespace {

// The next (previous) control of the window that takes the focus by Tab.
void moveFocus(QWidget *from, bool forward)
{
    QWidget *w = from;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w->window() == from->window() && w->isVisibleTo(from->window()) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            FocusByKey(w, forward);
            return;
        }
    } while (w != from);
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The push button an Enter reached: one of the boxes, or the focused button
// whose key travelled up to the window.
QPushButton *pressedButton(QObject *watched, QWidget *window)
{
    auto *button = qobject_cast<QPushButton *>(watched == window ? QApplication::focusWidget() : watched);
    return button && button->window() == window && button->isEnabled() ? button : nullptr;
}

} // namespace

void FocusByKey(QWidget *control, bool forward)
{
    // A keyboard focus change, as Tab makes one: the style then draws the
    // focus frame of the control reached.
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    control->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

EntryKeys::EntryKeys(QWidget *window, Keys keys, const QList<QWidget *> &boxes, Actions actions)
    : QObject(window), m_window(window), m_keys(keys), m_actions(std::move(actions))
{
    for (QWidget *box : boxes)
        box->installEventFilter(this);
    // Keys the other controls leave alone (buttons, lists, the memo) travel
    // up to the window.
    window->installEventFilter(this);
}

bool EntryKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const std::function<void()> *action = key->key() == Qt::Key_F9 ? &m_actions.apply
        : key->key() == Qt::Key_Escape                             ? &m_actions.cancel
                                                                   : nullptr;
    if (action && *action) {
        (*action)();
        return true;
    }
    // Enter moves on from an input box only: on a button it presses the
    // button, which a button without autoDefault leaves to the window.
    if (isEnter(key->key())) {
        if (QPushButton *button = pressedButton(watched, m_window)) {
            button->click();
            return true;
        }
    }
    if (watched == m_window)
        return false;
    auto *box = static_cast<QWidget *>(watched);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: moveFocus(box, true); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_keys != EnterAndArrows)
            return false;
        moveFocus(box, key->key() == Qt::Key_Down);
        return true;
    default: return false;
    }
}

} // namespace kivotra
