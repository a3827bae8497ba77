/*
 * Runs the table repair from a small dialog and shows its progress. A click locks both buttons,
 * closes the application's tables, repairs the store through RunMaintenance and reopens the tables
 * before the result is shown. m_busy spans that stretch and makes reject do nothing.
 */
#include "maintenance/uDataRebuild.h"

#include "foundation/ProcessState.h"
#include "foundation/Prompter.h"
#include "maintenance/TableRepair.h"
#include "maintenance/WidgetArchiveProgress.h"
#include "store/CreateDB.h"
#include "store/uDm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivotra {

TFrmDataRebuild::TFrmDataRebuild(QWidget *parent)
    : QDialog(parent), Gauge1(new QProgressBar(this)),
      lblInfo(new QLabel(QStringLiteral("데이터를 검사하고  최적화 합니다"), this)),
      btnRebuild(NewButton(this, "btnRebuild", QStringLiteral("정리"))),
      btnClose(NewButton(this, "btnClose", QStringLiteral("닫기")))
{
    setObjectName(QStringLiteral("FrmDataRebuild"));
    setWindowTitle(QStringLiteral("데이터 정리"));
    RemoveCloseBox(*this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblInfo);
    layout->addWidget(Gauge1);
    layout->addLayout(ButtonRow({btnRebuild, btnClose}));
    resize(400, 140);
    connect(btnRebuild, &QPushButton::clicked, this, &TFrmDataRebuild::btnRebuildClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TFrmDataRebuild::btnRebuildClick()
{
    // One run per opening of the window.
    btnRebuild->setEnabled(false);
    btnClose->setEnabled(false);
    m_busy = true;
    TDm *dm = TDm::instance();
    // Without a TDm instance there are no tables to close or reopen. Otherwise the reopening below
    // follows a failed repair as well, since the failure comes back as text and does not skip it.
    if (dm)
        dm->CloseAllTables();
    const QString failure = RunMaintenance(*Gauge1, [&](const ProgressReport &report) {
        RepairTables(Store(), state().DataPath, [&](int index, int count) {
            // The total is one less than the count, so with count 5 an index of 4 is reported as 4
            // of 4. qMax keeps the total from becoming -1 when the count is 0.
            report(index, qMax(0, count - 1));
            return true;
        });
    });
    if (dm)
        dm->OpenAllTables();
    m_busy = false;
    btnClose->setEnabled(true);
    if (failure.isEmpty())
        lblInfo->setText(QStringLiteral("자료 정리가 완료 되었습니다."));
    else
        prompt().message(failure, Prompter::Kind::Error);
}

void TFrmDataRebuild::reject()
{
    // Escape ends a dialog through reject, so disabling btnClose alone would not hold the window
    // open during a run.
    if (!m_busy)
        QDialog::reject();
}

} // namespace kivotra
