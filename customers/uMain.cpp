#include "customers/uMain.h"

#include "foundation/ProcessState.h"

#include <QEvent>
#include <QTimer>

namespace kivotra {

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent), MaxInstance1(new TMaxInstance(this))
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("포인트 관리"));
    MaxInstance1->setObjectName(QStringLiteral("MaxInstance1"));
    MaxInstance1->SemName = QStringLiteral("{EC38F4D1-AEB1-4D0B-B327-734411E4EE02}");
    MaxInstance1->CheckInstances();
}

void TFrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrmMain::FormActivate()
{
    if (!state().LoggedIn) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (!isMaximized())
        showMaximized();
}

} // namespace kivotra
