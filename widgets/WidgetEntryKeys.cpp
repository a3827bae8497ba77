#include "widgets/WidgetEntryKeys.h"

#include <QKeyEvent>
#include <QWidget>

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
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (w != from);
}

} // namespace

EntryKeys::EntryKeys(QWidget *window, Keys keys, const QList<QWidget *> &boxes, Actions actions)
    : QObject(window), m_window(window), m_keys(keys), m_actions(std::move(actions))
{
    for (QWidget *box : boxes)
        box->installEventFilter(this);
    // Keys the other controls leave alone (buttons, lists, the memo) travel
    // up to the window.
    if (m_actions.apply || m_actions.cancel)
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
