#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace kivotra::test {

// The control of a window by its object name; a missing one ends the test
// run, since every later step would be meaningless.
template <typename T> T *child(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Types the text into the control as key presses, one character at a time
// (Hangul included), as an input method delivers it.
inline void typeInto(QWidget *w, const QString &text)
{
    w->setFocus(Qt::MouseFocusReason);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The column of a grid that shows the store field (a store model gives the
// field's name as the header's Qt::UserRole); -1 when none does.
inline int fieldColumn(const QAbstractItemView &grid, const QString &field)
{
    const QAbstractItemModel *model = grid.model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == field)
            return c;
    return -1;
}

// Activates the window and waits until it really has the keyboard: a dialog
// opened over an active window counts as active before it has. False when it
// never gets it.
[[nodiscard]] inline bool takeKeyboard(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; });
}

// Gives the control the focus and presses Space on it, as the operator
// presses a focused button or chooses a radio button; its window takes the
// keyboard first (after a dialog over it closed, it gets it back only
// later). False when the window never gets it.
[[nodiscard]] inline bool pressWithSpace(QWidget *w)
{
    if (!takeKeyboard(*w->window()))
        return false;
    w->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    return true;
}

} // namespace kivotra::test
