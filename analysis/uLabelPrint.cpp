/*
 * Prints address labels from a customer query: each press of the print button reads the rows into
 * a fresh sheet behind a progress bar, lays the sheet out and opens the preview. The window stays
 * open afterwards, so the same rows can be printed again with another count of blank cells.
 */
#include "analysis/uLabelPrint.h"

#include "analysis/DmLabels.h"
#include "foundation/Prompter.h"
#include "report/WidgetReportPreview.h"
#include "widgets/WidgetLongOperation.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kivotra {

TFrmLabelPrint::TFrmLabelPrint(QSqlQuery rows, int rowCount, QWidget *parent)
    : QDialog(parent), edtBlank(new QSpinBox(this)), pbCustomers(new QProgressBar(this)),
      pbBlanks(new QProgressBar(this)), m_rows(std::move(rows)), m_rowCount(rowCount)
{
    setObjectName(QStringLiteral("FrmLabelPrint"));
    setWindowTitle(QStringLiteral("DM 라벨 출력"));
    edtBlank->setObjectName(QStringLiteral("edtBlank"));
    edtBlank->setRange(0, MaxDmLabelBlanks);
    edtBlank->setValue(0);
    pbCustomers->setObjectName(QStringLiteral("pbCustomers"));
    pbBlanks->setObjectName(QStringLiteral("pbBlanks"));
    // Both bars start empty at 0 of 1, because Qt draws a range of 0 to 0 as a busy indicator.
    for (QProgressBar *bar : {pbCustomers, pbBlanks}) {
        bar->setRange(0, 1);
        bar->setValue(0);
    }

    auto *print = new QPushButton(QStringLiteral("출력"), this);
    print->setObjectName(QStringLiteral("btnPrn"));
    auto *close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(QStringLiteral("BitBtn3"));
    print->setAutoDefault(false);
    close->setAutoDefault(false);
    connect(print, &QPushButton::clicked, this, &TFrmLabelPrint::btnPrnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *count = new QFormLayout;
    count->addRow(QStringLiteral("라벨 공란수"), edtBlank);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(count);
    layout->addWidget(pbCustomers);
    layout->addWidget(pbBlanks);
    layout->addLayout(buttons);
}

void TFrmLabelPrint::btnPrnClick()
{
    const int blanks = edtBlank->value();
    // Blank cells are left out of the layout, not written one by one: the bar is full at once.
    pbBlanks->setRange(0, qMax(1, blanks));
    // With 3 blanks the bar reads 3 of 3; with none it stays at 0 of 1.
    pbBlanks->setValue(blanks);
    pbCustomers->setValue(0);
    DmLabelSheet sheet;
    const LongOperation read{
        false, [&](const ProgressReport &report) { sheet = ReadDmLabels(m_rows, blanks, m_rowCount, report); }};
    // Any result but Done leaves before the sheet is used, since it may be only partly filled.
    if (RunLongOperation(read, *pbCustomers) != LongRunResult::Done)
        return;
    if (sheet.labels.isEmpty()) {
        prompt().message(NoDmLabelsMessage);
        return;
    }
    // Layout and preview share one wrapper, so an operation error from either is reported the same
    // way.
    RunStoreOperation([&] { report::PreviewReport(LayOutDmLabels(sheet), this); });
}

void OpenDmLabels(QSqlQuery rows, int rowCount, QWidget *parent)
{
    // The window lives on the stack and owns the query, so both end when the modal call returns.
    TFrmLabelPrint window(std::move(rows), rowCount, parent);
    showModal(window);
}

} // namespace kivotra
