/*
 * Lets the operator pick a cash-book report and a period, then shows the report in the preview.
 * The constructor starts with the cash book chosen and the caller's period in the date boxes. The
 * print button checks both dates, turns the checked radio button into an AccountReportKind and
 * builds the report from the store.
 */
#include "cashbook/uAccountPrint.h"

#include "cashbook/AccountReports.h"
#include "foundation/Prompter.h"
#include "report/WidgetReportPreview.h"
#include "store/CreateDB.h"
#include "text/DateText.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetStoreOperation.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kivotra {

TFrmAccountPrint::TFrmAccountPrint(const QString &from, const QString &to, QWidget *parent)
    : QDialog(parent), edtFrom(new TDateBox(this)), edtTo(new TDateBox(this))
{
    setObjectName(QStringLiteral("FrmAccountPrint"));
    setWindowTitle(QStringLiteral("인쇄"));
    auto *choice = new QGroupBox(QStringLiteral("[출력물 선택]"), this);
    auto *choices = new QVBoxLayout(choice);
    // Radio buttons with the same parent exclude one another, so all three belong to the group box
    // and one choice replaces the last.
    rbCashBook = new QRadioButton(QStringLiteral("현금 출납부"), choice);
    rbCashBook->setObjectName(QStringLiteral("rbCashBook"));
    rbTotals = new QRadioButton(QStringLiteral("계정별 합계"), choice);
    rbTotals->setObjectName(QStringLiteral("rbTotals"));
    rbLedger = new QRadioButton(QStringLiteral("계정별 원장"), choice);
    rbLedger->setObjectName(QStringLiteral("rbLedger"));
    for (QRadioButton *r : {rbCashBook, rbTotals, rbLedger})
        choices->addWidget(r);
    rbCashBook->setChecked(true);
    auto *period = new QGroupBox(QStringLiteral("[기간 설정]"), this);
    auto *form = new QFormLayout(period);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo->setObjectName(QStringLiteral("edtTo"));
    // The caller's period is only a starting value: the report takes what the boxes hold when the
    // print button is pressed.
    edtFrom->setText(from);
    edtTo->setText(to);
    form->addRow(QStringLiteral("에서"), edtFrom);
    form->addRow(QStringLiteral("까지"), edtTo);
    auto *print = new QPushButton(QStringLiteral("인쇄"), this);
    print->setObjectName(QStringLiteral("btnPrint"));
    auto *close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(choice);
    layout->addWidget(period);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, &TFrmAccountPrint::btnPrintClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmAccountPrint::btnPrintClick()
{
    // The texts are read once, so the strings that pass the check are the very ones the report is
    // built from.
    const QString from = edtFrom->text(), to = edtTo->text();
    if (!IsDateText(from) || !IsDateText(to)) {
        prompt().message(QStringLiteral("기간을 설정하세요..."), Prompter::Kind::Warning);
        return;
    }
    // The cash book is the fallback of this chain, so rbCashBook itself is not asked. A fourth
    // report would need its own test here, or it would print as the cash book.
    const AccountReportKind kind = rbTotals->isChecked() ? AccountReportKind::Totals
        : rbLedger->isChecked()                          ? AccountReportKind::Ledger
                                                         : AccountReportKind::CashBook;
    // The report is built inside the operation as well as shown there, so reading the store is
    // covered by it too. The lambda borrows the local variables, which works because
    // RunStoreOperation calls it before returning.
    RunStoreOperation([&] { report::PreviewReport(AccountReport(Store(), kind, from, to), this); });
    accept();
}

} // namespace kivotra
