/*
 * Builds the display shared by the backup and restore windows and turns the callbacks of archive
 * work into updates of it. The callbacks set the file gauge, list and status line directly, while
 * the overall percentage goes to the runner's report. RunMaintenance hands the work to that runner
 * and turns its exceptions into a text, which is why MakeBackupArchive can simply throw inside it.
 * Small helpers build the buttons, their row and the title bar of such windows.
 */
#include "maintenance/WidgetArchiveProgress.h"

#include "foundation/Logging.h"
#include "foundation/ProcessState.h"
#include "maintenance/BackupArchive.h"
#include "store/CreateDB.h"
#include "widgets/WidgetLongOperation.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivotra {

WidgetArchiveProgress::WidgetArchiveProgress(bool showPath, QWidget *parent)
    : QWidget(parent), lblPath(new QLabel(this)), lblNote(new QLabel(this)), GaugeTotal(new QProgressBar(this)),
      GaugeFile(new QProgressBar(this)), lstFiles(new QListWidget(this)), lblStatus(new QLabel(this))
{
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblNote->hide();
    GaugeTotal->setObjectName(QStringLiteral("GaugeTotal"));
    GaugeFile->setObjectName(QStringLiteral("GaugeFile"));
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFrameShape(QFrame::StyledPanel);
    lblStatus->setMinimumWidth(380);
    for (QProgressBar *gauge : {GaugeTotal, GaugeFile})
        gauge->setRange(0, 100), gauge->setValue(0);

    auto *form = new QFormLayout;
    // Without a row the label remains as a hidden child, and MakeBackupArchive reads that state to
    // decide whether to show the archive's path.
    if (showPath)
        form->addRow(QStringLiteral("저장경로"), lblPath);
    else
        lblPath->hide();
    form->addRow(QStringLiteral("전체"), GaugeTotal);
    form->addRow(QStringLiteral("파일"), GaugeFile);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addWidget(lblNote);
    layout->addWidget(new QLabel(QStringLiteral("압축파일"), this));
    // The stretch factor gives the list the spare height when the window grows.
    layout->addWidget(lstFiles, 1);
    layout->addWidget(lblStatus);
}

void WidgetArchiveProgress::clear()
{
    lstFiles->clear();
    GaugeTotal->setValue(0);
    GaugeFile->setValue(0);
    lblStatus->clear();
}

void WidgetArchiveProgress::setStatus(const QString &text)
{
    lblStatus->setText(text);
}

void WidgetArchiveProgress::showPath(const QString &path, const QString &note)
{
    lblPath->setText(path);
    lblNote->setText(note);
    // An empty note hides its label, so no blank line is left in the layout.
    lblNote->setVisible(!note.isEmpty());
}

MaintenanceProgress WidgetArchiveProgress::reporting(const ProgressReport &report, const QString &statusSuffix,
                                                     bool listFiles)
{
    // The callbacks outlive this call, so they hold their own copies of the report and the suffix.
    // They hold this widget by bare pointer: it must live as long as the returned object is used.
    MaintenanceProgress p;
    p.fileBegins = [this, statusSuffix, listFiles](const QString &name) {
        if (listFiles) {
            lstFiles->addItem(name);
            lstFiles->scrollToBottom();
        }
        // The file gauge starts again with each file; the overall one runs on.
        GaugeFile->setValue(0);
        setStatus(QStringLiteral(" ") + name + statusSuffix);
    };
    // The runner turns the event loop on its reports, so the window repaints
    // while the work goes on.
    p.advanced = [this, report](int file, int whole) {
        // Both figures are percentages: 40 and 75 set the file gauge to 40 and report 75 of 100
        // for the whole run.
        GaugeFile->setValue(file);
        report(whole, 100);
    };
    p.saving = [this] { setStatus(QStringLiteral("압축 파일 저장 중입니다.  잠시만 기다려 주세요.")); };
    return p;
}

MaintenanceProgress WidgetArchiveProgress::compressing(const ProgressReport &report, bool listFiles)
{
    return reporting(report, QStringLiteral(" 파일 압축중..."), listFiles);
}

MaintenanceProgress WidgetArchiveProgress::extracting(const ProgressReport &report)
{
    return reporting(report, QStringLiteral(" 파일 압축해제 중..."), true);
}

int WidgetArchiveProgress::MakeBackupArchive(const ProgressReport &report, const QString &prefix, bool listFiles)
{
    // With listFiles false, the names already listed stay as they are.
    if (listFiles)
        lstFiles->clear();
    const BackupPlan plan = PlanBackup(Store(), prefix);
    // isHidden tells the label's own state; isVisible would also be false while the window itself
    // is not on screen. The path appears before the archive is written, so it can be read during
    // the run.
    if (!lblPath->isHidden())
        showPath(plan.archivePath, plan.note);
    const int files = MakeArchive(Store(), state().DataPath, plan.archivePath, compressing(report, listFiles));
    // Set by hand, so the gauge ends full whatever the last report gave.
    GaugeTotal->setValue(100);
    lblStatus->clear();
    return files;
}

QString RunMaintenance(QProgressBar &gauge, const std::function<void(const ProgressReport &report)> &work)
{
    QString failure;
    // Not cancellable: a backup, restore or repair is seen through once begun.
    const LongOperation operation{false, [&](const ProgressReport &report) {
                                      // Exceptions are caught inside the operation, before they
                                      // can reach the runner. An OperationError's detail goes to
                                      // the log, and its message alone is given back for the
                                      // operator.
                                      try {
                                          work(report);
                                      } catch (const OperationError &e) {
                                          failure = e.message();
                                          if (!e.detail().isEmpty())
                                              qCWarning(lcBackup).noquote() << e.message() << e.detail();
                                      } catch (const std::exception &e) {
                                          failure = QString::fromUtf8(e.what());
                                      }
                                  }};
    RunLongOperation(operation, gauge);
    return failure;
}

QPushButton *NewButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Enter in these windows must not start a long run by accident.
    button->setAutoDefault(false);
    return button;
}

// The row comes back without a parent; the caller adds it to a layout, which then owns it. The
// leading stretch pushes the buttons to the far end.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *button : buttons)
        row->addWidget(button);
    return row;
}

void RemoveCloseBox(QWidget &window)
{
    // CustomizeWindowHint drops the default title bar controls, and the title alone is asked for
    // again. Qt hides a window whose flags change, so this belongs before it is shown.
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

} // namespace kivotra
