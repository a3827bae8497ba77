/*
 * Decides whether a backup is due and, if so, runs it in a modal window that starts by itself.
 * Showing the window queues FormActivate, which makes the archive, keeps the outcome in
 * m_succeeded and then reveals btnExit. The check reads that outcome after the window has closed
 * and records the date.
 */
#include "maintenance/uAutoBackup.h"

#include "foundation/Clock.h"
#include "foundation/Prompter.h"
#include "maintenance/AutomaticBackup.h"
#include "maintenance/WidgetArchiveProgress.h"
#include "maintenance/uBackup.h"
#include "store/CreateDB.h"
#include "store/ShopSetup.h"
#include "store/StoreError.h"
#include "widgets/WidgetModal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kivotra {

TFrmAutoBackup::TFrmAutoBackup(QWidget *parent)
    : QDialog(parent), Progress(new WidgetArchiveProgress(true, this)),
      btnExit(NewButton(this, "btnExit", QStringLiteral("종료")))
{
    setObjectName(QStringLiteral("FrmAutoBackup"));
    setWindowTitle(QStringLiteral("자료 백업"));
    RemoveCloseBox(*this);
    btnExit->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Progress, 1);
    layout->addWidget(NewPhotoNotice(this));
    layout->addLayout(ButtonRow({btnExit}));
    resize(480, 400);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmAutoBackup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can receive more than one show event; the flag keeps a later one from starting a
    // second backup.
    if (!m_started) {
        m_started = true;
        // Once the window is on screen, so the operator sees it work.
        QTimer::singleShot(0, this, &TFrmAutoBackup::FormActivate);
    }
}

void TFrmAutoBackup::FormActivate()
{
    Progress->clear();
    int files = 0;
    const QString failure = RunMaintenance(Progress->wholeGauge(), [&](const ProgressReport &report) {
        files = Progress->MakeBackupArchive(report);
    });
    m_succeeded = failure.isEmpty();
    if (m_succeeded) {
        Progress->setStatus(QStringLiteral(" %1 개의 파일을 압축하였습니다.").arg(files));
    } else {
        Progress->setStatus(QStringLiteral(" 백업하지 못했습니다."));
        prompt().message(QStringLiteral("백업하지 못했습니다.\r\r") + failure, Prompter::Kind::Error);
    }
    // Reached after success and failure alike. The visible button is also what lets reject close
    // the window, so leaving it hidden would trap the operator.
    btnExit->show();
    btnExit->setFocus();
}

void TFrmAutoBackup::reject()
{
    // Escape arrives here too, so the window stays open until the backup has ended.
    if (btnExit->isVisible())
        QDialog::reject();
}

void AutomaticBackupCheck(QWidget *owner)
{
    try {
        const ShopSetup setup = LoadShopSetup(Store());
        if (!AutomaticBackupDue(setup.BackupDate, setup.BackupChk, Clock::today()))
            return;
        TFrmAutoBackup window(owner);
        showModal(window);
        // After a failed backup the stored date is left as it was, so the next check still works
        // from the old one. Today is read again here, so a backup running past midnight is
        // recorded under the later day.
        if (window.succeeded())
            RecordBackupDate(Store(), Clock::today());
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
    }
}

} // namespace kivotra
