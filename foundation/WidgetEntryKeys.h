#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QAbstractItemView;
class QWidget;

namespace kivotra {

// The keys of the entry dialogs: Enter moves to the next control (the key is
// consumed, so it never closes the dialog), and where arrows are asked for,
// Up and Down move to the previous and next control.
class EntryKeys : public QObject {
    Q_OBJECT
public:
    enum Keys { EnterOnly, EnterAndArrows };
    EntryKeys(QObject *parent, Keys keys, const QList<QWidget *> &boxes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Keys m_keys;
};

// The record keys of a list window's grid: Insert adds, Enter edits, Delete
// removes, and Escape closes where the window asks for it.
class GridKeys : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> insert, edit, remove, escape;
    };
    GridKeys(QAbstractItemView *grid, Actions actions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Actions m_actions;
};

} // namespace kivotra
