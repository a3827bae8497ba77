#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QWidget;

namespace kivotra {

// The keys of an entry window: Enter moves from an input box to the next
// control (the key is consumed, so it never closes the window) and presses a
// focused push button, and where arrows are asked for, Up and Down move to
// the previous and next control; anywhere in the window F9 applies and Esc
// cancels when the window gives those actions. A control reached by these
// keys shows its focus frame, as one reached by Tab does.
// Gives the control the focus as a move by key does: a box selects its
// text, so typing replaces it, and a button shows its focus frame.
void FocusByKey(QWidget *control, bool forward = true);

class EntryKeys : public QObject {
    Q_OBJECT
public:
    enum Keys { EnterOnly, EnterAndArrows };
    struct Actions {
        std::function<void()> apply;  // F9
        std::function<void()> cancel; // Esc
    };
    // window is the entry window; boxes are its controls in entry order.
    EntryKeys(QWidget *window, Keys keys, const QList<QWidget *> &boxes, Actions actions = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    Keys m_keys;
    Actions m_actions;
};

} // namespace kivotra
