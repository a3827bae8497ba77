/*
 * Lets the operator run a backup by hand, as often as wanted while the window is open.
 * btnBackupClick locks the buttons and the window, makes the archive through RunMaintenance, tells
 * the number of files or the failure, and unlocks again. It records no backup date.
 */
#include "maintenance/uBackup.h"

#include "foundation/Prompter.h"
#include "maintenance/WidgetArchiveProgress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivotra {

QWidget *NewPhotoNotice(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("고객 사진 자료는 백업하지 않습니다."), parent);
    label->setObjectName(QStringLiteral("lblPhoto"));
    label->setStyleSheet(QStringLiteral("color: red"));
    return label;
}

TFrmBackup::TFrmBackup(QWidget *parent)
    : QDialog(parent), Progress(new WidgetArchiveProgress(true, this)),
      btnBackup(NewButton(this, "btnBackup", QStringLiteral("백업"))),
      btnClose(NewButton(this, "btnClose", QStringLiteral("닫기")))
{
    setObjectName(QStringLiteral("FrmBackup"));
    setWindowTitle(QStringLiteral("자료 백업"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Progress, 1);
    layout->addWidget(NewPhotoNotice(this));
    layout->addLayout(ButtonRow({btnBackup, btnClose}));
    resize(480, 400);
    connect(btnBackup, &QPushButton::clicked, this, &TFrmBackup::btnBackupClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmBackup::btnBackupClick()
{
    // The runner turns the event loop during the work, so clicks and Escape still arrive: the
    // disabled buttons prevent a second run, and m_busy makes reject ignore Escape and the close
    // box.
    m_busy = true;
    btnClose->setEnabled(false);
    btnBackup->setEnabled(false);
    Progress->clear();
    int files = 0;
    const QString failure = RunMaintenance(Progress->wholeGauge(), [&](const ProgressReport &report) {
        files = Progress->MakeBackupArchive(report);
    });
    if (failure.isEmpty()) {
        prompt().message(QStringLiteral("%1 개의 파일을 압축하였습니다.").arg(files));
    } else {
        // After a failure the status line may still name the file last handled; a successful
        // MakeBackupArchive clears it itself.
        Progress->setStatus({});
        prompt().message(QStringLiteral("백업하지 못했습니다.\r\r") + failure, Prompter::Kind::Error);
    }
    btnBackup->setEnabled(true);
    btnClose->setEnabled(true);
    m_busy = false;
}

void TFrmBackup::reject()
{
    if (!m_busy)
        QDialog::reject();
}

} // namespace kivotra
