#include "widgets/WidgetLongOperation.h"

#include "foundation/Prompter.h"
#include "widgets/WidgetStoreOperation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <exception>

namespace kivotra {

namespace {

// Interval between two turns of the event loop: often enough to look alive,
// seldom enough that the run spends its time on the rows.
constexpr int PumpIntervalMs = 30;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::InputMethod: return true;
    default: return false;
    }
}

// Drops the operator's input for the length of a run, except on the cancel
// button and Esc, which stop a cancellable run, and on a message box opened
// inside the run (a card terminal's refusal, a device's error): the run waits
// under the box, which only the operator can close.
class InputHold : public QObject {
public:
    InputHold(QAbstractButton *cancel, bool cancellable)
        : m_cancel(cancel), m_cancellable(cancellable), m_modalAtStart(QApplication::activeModalWidget())
    {
        qApp->installEventFilter(this);
    }
    ~InputHold() override { qApp->removeEventFilter(this); }

    bool stopRequested = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Input reaches a window first and is then passed to its widget:
        // the widget is where the cancel button can be told apart.
        if (!watched->isWidgetType())
            return false;
        if (inBoxOfTheRun(static_cast<QWidget *>(watched)))
            return false;
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        if (!isInput(event->type()))
            return false;
        if (m_cancellable && watched == m_cancel)
            return false;
        if (m_cancellable && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            stopRequested = true;
        return true;
    }

private:
    bool inBoxOfTheRun(const QWidget *widget) const
    {
        // A window of the program's own opened inside the run (the sale
        // window) stays closed to input: it would store inside the run.
        const QWidget *modal = QApplication::activeModalWidget();
        return modal && modal != m_modalAtStart && qobject_cast<const QMessageBox *>(modal)
            && widget->window() == modal;
    }

    QAbstractButton *m_cancel;
    bool m_cancellable;
    QPointer<QWidget> m_modalAtStart; // the window of the run, when it is modal
};

} // namespace

LongRunResult RunLongOperation(const LongOperation &operation, QProgressBar &bar, QAbstractButton *cancel)
{
    const bool withButton = cancel && operation.cancellable;
    const QString caption = withButton ? cancel->text() : QString();
    const bool wasEnabled = withButton && cancel->isEnabled();
    LongRunResult result = LongRunResult::Done;
    // Kept whole, so a refusal is still shown as a refusal after the run.
    std::exception_ptr failure;
    {
        InputHold hold(cancel, operation.cancellable);
        QMetaObject::Connection clicked;
        if (withButton) {
            cancel->setText(QStringLiteral("취소"));
            cancel->setEnabled(true);
            clicked =
                QObject::connect(cancel, &QAbstractButton::clicked, &hold, [&hold] { hold.stopRequested = true; });
        }
        QApplication::setOverrideCursor(Qt::BusyCursor);
        QElapsedTimer sincePump;
        bool pumped = false;
        const auto observe = [&](int done, int total) {
            if (bar.maximum() != total)
                bar.setMaximum(total);
            bar.setValue(done);
            if (!bar.isVisible())
                bar.show();
            // The first and the last report always turn the loop, so that
            // what arrived before or during a short run is seen inside it.
            if (!pumped || done >= total || sincePump.elapsed() >= PumpIntervalMs) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                sincePump.restart();
                pumped = true;
            }
            return !hold.stopRequested;
        };
        try {
            if (RunOperation(operation, observe) == OperationOutcome::Cancelled)
                result = LongRunResult::Cancelled;
        } catch (const OperationError &) {
            result = LongRunResult::Failed;
            failure = std::current_exception();
        }
        QApplication::restoreOverrideCursor();
    }
    if (withButton) {
        cancel->setText(caption);
        cancel->setEnabled(wasEnabled);
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const OperationError &e) {
            ShowOperationError(e);
        }
    }
    return result;
}

} // namespace kivotra
