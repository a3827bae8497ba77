/*
 * Restores the data folder from an archive the operator picks. After the confirmation and the file
 * choice, a Paradox-era archive goes to the registered offer and ends the click there. For other
 * archives, RestoreArchive does the work and calls back through RestoreSteps to show stages,
 * archive the present data, and close and reopen the tables. Afterwards the database's last error
 * decides whether the program may go on with the restored data.
 */
#include "maintenance/uRestore.h"

#include "foundation/ProcessState.h"
#include "foundation/Prompter.h"
#include "maintenance/BackupArchive.h"
#include "maintenance/RestoreArchive.h"
#include "maintenance/WidgetArchiveProgress.h"
#include "store/CreateDB.h"
#include "store/ShopSetup.h"
#include "store/uDm.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivotra {

namespace {

// Holds the one offer shared by all restore windows. The function-local static is built on first
// use, so setting it during start-up does not depend on the order in which other files' statics
// are initialised.
std::function<void(const QString &)> &paradoxArchiveOffer()
{
    static std::function<void(const QString &)> offer;
    return offer;
}

// Hands an archive of the Paradox era to the offer; false for any other
// archive, and for one that cannot be read (the restore says why).
bool offeredAsParadoxArchive(const QString &archive)
{
    // Without an offer the archive is not even examined, and an old one goes on to the normal
    // restore.
    if (!paradoxArchiveOffer())
        return false;
    try {
        if (!IsParadoxEraArchive(archive))
            return false;
    } catch (const MaintenanceError &) {
        return false;
    }
    paradoxArchiveOffer()(archive);
    return true;
}

} // namespace

void TFrmRestore::setParadoxArchiveOffer(std::function<void(const QString &)> offer)
{
    paradoxArchiveOffer() = std::move(offer);
}

TFrmRestore::TFrmRestore(QWidget *parent)
    : QDialog(parent), Progress(new WidgetArchiveProgress(false, this)),
      btnRestore(NewButton(this, "btnRestore", QStringLiteral("복구"))),
      btnClose(NewButton(this, "btnClose", QStringLiteral("닫기")))
{
    setObjectName(QStringLiteral("FrmRestore"));
    setWindowTitle(QStringLiteral("자료 불러오기"));
    RemoveCloseBox(*this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Progress, 1);
    layout->addLayout(ButtonRow({btnRestore, btnClose}));
    resize(480, 380);
    connect(btnRestore, &QPushButton::clicked, this, &TFrmRestore::btnRestoreClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmRestore::btnRestoreClick()
{
    // No is the preselected answer, because going on replaces the data in use.
    if (!prompt().confirm(QStringLiteral("기존의 사용중인 모든 자료가 삭제됩니다.\r\r복구 하시겠습니까?."),
                          Prompter::Answer::No))
        return;
    QString folder;
    try {
        folder = ChooseBackupFolder(LoadShopSetup(Store()).BackupPath).path;
    } catch (const std::exception &) {
        // Only where the file dialog starts; the operator can browse anywhere.
    }
    const QString archive =
        prompt().openFileName(QStringLiteral("자료 불러오기"), folder, QStringLiteral("*.ZIP (*.zip *.ZIP)"));
    // An empty name means the file dialog was cancelled. Nothing has been locked or closed yet, so
    // returning here needs no clean-up.
    if (archive.isEmpty() || offeredAsParadoxArchive(archive))
        return;

    m_busy = true;
    btnClose->setEnabled(false);
    btnRestore->setEnabled(false);
    Progress->clear();
    TDm *dm = TDm::instance();
    int files = 0;
    const QString failure = RunMaintenance(Progress->wholeGauge(), [&](const ProgressReport &report) {
        RestoreSteps steps;
        steps.stageBegins = [&](RestoreSteps::Stage stage) {
            if (stage == RestoreSteps::Stage::CheckingStore)
                Progress->setStatus(QStringLiteral(" 복구할 자료를 검사하는 중입니다."));
            else if (stage == RestoreSteps::Stage::PuttingInPlace)
                Progress->setStatus(QStringLiteral(" 자료를 복구하는 중입니다."));
            // Reports the gauge's present value again, so a new stage does not move the bar: at 40
            // it reports 40 of 100.
            report(Progress->wholeGauge().value(), 100);
        };
        steps.safetyArchive = [&] { Progress->MakeBackupArchive(report, SafetyArchivePrefix, false); };
        // Without a TDm instance both steps stay unset, as there are no tables to close or open.
        if (dm) {
            steps.closeTables = [dm] { dm->CloseAllTables(); };
            steps.openTables = [dm] { dm->OpenAllTables(); };
        }
        files = RestoreArchive(Store(), state().DataPath, archive, steps, Progress->extracting(report));
    });
    Progress->setStatus({});
    // Read after the run, when the tables have been reopened. The restore can succeed as a file
    // operation and still leave a database that does not open, so this is judged apart from the
    // failure text.
    const bool reopened = !dm || !dm->DbGomast->lastError().isValid();
    if (!failure.isEmpty())
        prompt().message(QStringLiteral("자료를 불러오지 못했습니다.\r\r%1").arg(failure), Prompter::Kind::Error);
    else if (reopened)
        prompt().message(QStringLiteral("압축 풀기 완료 : %1").arg(files));
    btnRestore->setEnabled(true);
    btnClose->setEnabled(true);
    m_busy = false;
    // This follows a failure message as well, if there was one. With an empty failure text it
    // replaces the completion message, which is shown only when the database reopened.
    if (!reopened) {
        prompt().message(
            QStringLiteral("복구한 자료에 문제가 있거나, 프로그램 버전과 맞지 않습니다.\r\r구입처에 문의하세요"),
            Prompter::Kind::Error);
        // The main window closes itself, ending the program, once it is
        // active again.
        state().LoggedIn = false;
    }
}

void TFrmRestore::reject()
{
    // Escape also comes through reject, so it must be refused here while files are being replaced.
    if (!m_busy)
        QDialog::reject();
}

} // namespace kivotra
