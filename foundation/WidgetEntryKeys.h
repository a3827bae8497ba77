#pragma once

#include <QList>
#include <QObject>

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

} // namespace kivotra
