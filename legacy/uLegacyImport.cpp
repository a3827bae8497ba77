/*
 * Runs the import of the older program's tables from a modal window and shows the report. The
 * import button hands importSource to RunLongOperation; the result comes back through a local
 * optional, then goes to m_report and, as text, to the report box and a file. Whether the source
 * is a file decides both the window's wording and whether anything is unpacked first. While the
 * run lasts, m_busy and the two disabled buttons keep the window from being closed. The free
 * functions build this window on the stack, for an archive or for the data folder at start.
 */
#include "legacy/uLegacyImport.h"

#include "foundation/ProcessState.h"
#include "foundation/Prompter.h"
#include "legacy/LegacyImport.h"
#include "legacy/ParadoxFile.h"
#include "maintenance/RestoreArchive.h"
#include "maintenance/WidgetArchiveProgress.h"
#include "maintenance/uRestore.h"
#include "store/CreateDB.h"
#include "store/StoreError.h"
#include "store/uDm.h"
#include "widgets/WidgetLongOperation.h"
#include "widgets/WidgetModal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace kivotra {

TFrmLegacyImport::TFrmLegacyImport(const QString &source, QWidget *parent)
    : QDialog(parent), m_source(source), lblSource(new QLabel(this)), Gauge(new QProgressBar(this)),
      memReport(new QPlainTextEdit(this)), btnImport(NewButton(this, "btnImport", QStringLiteral("불러오기"))),
      btnClose(NewButton(this, "btnClose", QStringLiteral("닫기")))
{
    setObjectName(QStringLiteral("FrmLegacyImport"));
    setWindowTitle(QStringLiteral("이전 프로그램 자료 불러오기"));
    RemoveCloseBox(*this);
    lblSource->setObjectName(QStringLiteral("lblSource"));
    lblSource->setWordWrap(true);
    const QString where = QDir::toNativeSeparators(source);
    lblSource->setText(QFileInfo(source).isFile()
                           ? QStringLiteral("이전 프로그램(파라독스 테이블)의 백업 파일입니다.\n"
                                            "이 파일의 자료를 새 저장소로 불러옵니다.\n\n%1")
                                 .arg(where)
                           : QStringLiteral("이전 프로그램의 자료 폴더입니다.\n"
                                            "이 폴더의 자료를 새 저장소로 불러옵니다.\n\n%1")
                                 .arg(where));
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->hide();
    memReport->setObjectName(QStringLiteral("memReport"));
    memReport->setReadOnly(true);
    memReport->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memReport->setPlaceholderText(QStringLiteral("불러오기를 마치면 표마다 행 수와 합계, 잘린 글, "
                                                 "고객 합계와 매출 합계가 다른 곳이 여기에 나옵니다."));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblSource);
    layout->addWidget(Gauge);
    layout->addWidget(memReport, 1);
    layout->addLayout(ButtonRow({btnImport, btnClose}));
    resize(640, 480);
    // The operator came here to import: Space starts it.
    btnImport->setFocus();
    connect(btnImport, &QPushButton::clicked, this, &TFrmLegacyImport::btnImportClick);
    // This goes to accept, so the m_busy test in reject does not cover it; btnImportClick disables
    // the button for the run instead.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

LegacyImportReport TFrmLegacyImport::importSource(const std::function<void(int, int)> &report)
{
    QString folder = m_source;
    // An archive is unpacked beside the store, on the same disk, and the
    // unpacked tables go when the import is over.
    std::optional<QTemporaryDir> staging;
    if (QFileInfo(m_source).isFile()) {
        staging.emplace(QDir(state().DataPath).filePath(QStringLiteral(".Kivotra-legacy-XXXXXX")));
        if (!staging->isValid())
            throw LegacyDataError(QStringLiteral("데이터 폴더에 쓸 수 없습니다.\r\r%1").arg(state().DataPath));
        MaintenanceProgress unpacking;
        // Unpacking fills the first half of a scale of 200: its percentage is passed on as it is,
        // so 50 percent unpacked shows as 50 of 200.
        unpacking.advanced = [&](int, int whole) { report(whole, 200); };
        UnpackArchive(m_source, staging->path(), unpacking);
        folder = staging->path();
    }
    // The shared models let go of the tables while they are filled.
    TDm *dm = TDm::instance();
    if (dm)
        dm->CloseAllTables();
    // Opens the tables again on return and on an exception alike. It is declared after staging and
    // so destroyed before it: the tables are open again before the unpacked folder is deleted.
    struct Reopen {
        TDm *dm;
        ~Reopen()
        {
            if (dm)
                dm->OpenAllTables();
        }
    } reopen{dm};
    // After unpacking, the import has the upper half of the scale: 30 of 120 gives 100 + 30 * 100
    // / 120 = 125 of 200. A plain folder has the whole scale, where the same step gives 50. A
    // total of 0 counts as finished and avoids the division.
    const int base = staging ? 100 : 0;
    const int span = staging ? 100 : 200;
    return ImportLegacyFolder(Store(), folder, [&](qint64 done, qint64 total) {
        report(base + int(total > 0 ? done * span / total : span), 200);
    });
}

void TFrmLegacyImport::btnImportClick()
{
    m_busy = true;
    btnImport->setEnabled(false);
    btnClose->setEnabled(false);
    std::optional<LegacyImportReport> result;
    const LongOperation operation{false, [&](const ProgressReport &report) { result = importSource(report); }};
    const LongRunResult run = RunLongOperation(operation, *Gauge);
    m_busy = false;
    btnClose->setEnabled(true);
    // A run that did not finish leaves the import button usable for another try. After a success
    // it stays disabled, so one window imports once.
    if (run != LongRunResult::Done || !result) {
        btnImport->setEnabled(true);
        return;
    }
    m_report = result;
    QString text = LegacyReportText(*result);
    QString written;
    // The rows are already in the store here, so a report file that cannot be written costs a
    // warning and the path line, not the import.
    try {
        written = WriteLegacyReport(*result, m_source);
        text += QStringLiteral("보고서: %1\n").arg(QDir::toNativeSeparators(written));
    } catch (const LegacyDataError &e) {
        prompt().message(e.message(), Prompter::Kind::Warning);
    }
    memReport->setPlainText(text);
    prompt().message(QStringLiteral("이전 프로그램의 자료를 불러왔습니다. (모두 %1행)\r\r"
                                    "표마다 행 수와 합계는 보고서에 있습니다.")
                         .arg(result->totalRows()));
}

// Escape ends up here as well, and is ignored while importSource is still working with this
// window's members.
void TFrmLegacyImport::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void InstallLegacyArchiveOffer()
{
    TFrmRestore::setParadoxArchiveOffer([](const QString &archive) {
        TFrmLegacyImport window(archive, QApplication::activeWindow());
        showModal(window);
    });
}

void OfferLegacyImportAtStart(QSqlDatabase db, const QString &dataPath)
{
    try {
        // The folder is looked at first, so the store is queried just when there are tables to
        // import.
        if (!IsLegacyDataFolder(dataPath) || !StoreTakesLegacyImport(db))
            return;
    } catch (const StoreError &) {
        return; // a store that cannot say is no new one
    }
    if (!prompt().confirm(QStringLiteral("데이터 폴더에 이전 프로그램의 자료(Gomast.DB 등)가 있습니다.\r\r"
                                         "이 자료를 불러오시겠습니까?")))
        return;
    TFrmLegacyImport window(dataPath);
    showModal(window);
}

} // namespace kivotra
