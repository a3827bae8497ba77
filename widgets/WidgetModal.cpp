#include "widgets/WidgetModal.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace kivotra {

namespace {
ModalHook &hook()
{
    static ModalHook h;
    return h;
}
} // namespace

int showModal(QDialog &dialog)
{
    if (ModalHook h = hook()) {
        QPointer<QDialog> guard(&dialog);
        QTimer::singleShot(0, &dialog, [h, guard] {
            if (!guard)
                return;
            h(*guard);
            // A hook that forgot to close the dialog must not hang the test run.
            if (guard && guard->isVisible())
                guard->reject();
        });
    }
    return dialog.exec();
}

void installModalHook(ModalHook h)
{
    hook() = std::move(h);
}

} // namespace kivotra
