/*
 * Holds the caller in a nested event loop while an application-wide event filter discards operator
 * input. A local object installs the filter before the loop starts and removes it on return; a
 * pause is the same wait, ended by a timer.
 */
#include "sms/SmsWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace kivotra {

namespace {

class DropUserInput : public QObject {
public:
    DropUserInput() { QCoreApplication::instance()->installEventFilter(this); }
    ~DropUserInput() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        // Returning true stops delivery, but a close event starts out accepted and would still let
        // the window close, so it must be ignored as well.
        case QEvent::Close: event->ignore(); return true;
        default: return false;
        }
    }
};

} // namespace

void WaitWithoutUserInput(QEventLoop &loop)
{
    const DropUserInput dropping;
    loop.exec();
}

void PauseWithoutUserInput(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    WaitWithoutUserInput(loop);
}

} // namespace kivotra
