/*
 * Runs the sale window from typing to the stored sale. The amount boxes and m_payment are kept in
 * step: a typed amount goes into m_payment, and ShowAmounts writes back the boxes that differ. The
 * product list opens over the form while a name is typed and fills in name and price when a row is
 * picked. btnOkClick checks the date and the points, hands everything to ApplySale, and only then
 * asks about the level and prints. The sale's token lives as long as the window, so repeated tries
 * are recognised as one sale.
 */
#include "sales/uSales.h"
#include "ui_uSales.h"

#include "customers/uGonoEdit.h"
#include "foundation/Prompter.h"
#include "sales/Products.h"
#include "sales/SaleEntry.h"
#include "sales/WidgetReceiptPrinter.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreConnection.h"
#include "store/StoreModel.h"
#include "store/Transaction.h"
#include "text/DateText.h"
#include "text/NumberFormat.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlQuery>

namespace kivotra {

// The answer is read from m_result, not from the dialog's code, so it is set exactly when
// ApplySale has returned a sale. It is copied out before the window on the stack is destroyed.
std::optional<SaleResult> TFrmSales::Sell(QWidget *parent, qint64 customerNum, const QDate &saleDate)
{
    TFrmSales sales(customerNum, parent);
    sales.setSaleDate(FormatIsoDate(saleDate));
    showModal(sales);
    return sales.m_result;
}

TFrmSales::TFrmSales(qint64 customerNum, QWidget *parent)
    : QDialog(parent), ui(new Ui::TFrmSales), m_customerNum(customerNum),
      m_products(new StoreModel(QStringLiteral("Sangpum"), this)), m_saleToken(NewSaleToken())
{
    ui->setupUi(this);
    m_amounts = {{PaymentSplit::Sale, ui->edtSalePay}, {PaymentSplit::Cash, ui->edtCashPay},
                 {PaymentSplit::Card, ui->edtCardPay}, {PaymentSplit::Etc, ui->edtEtcPay},
                 {PaymentSplit::MiPay, ui->edtMiPay},  {PaymentSplit::UsePoint, ui->edtUsePoint}};
    for (const auto &[amount, box] : m_amounts) {
        const PaymentSplit::Amount a = amount;
        connect(box, &QLineEdit::textChanged, this, [this, a] { AmountChange(a); });
    }
    // No card company is preselected; a sale left that way passes an empty text on.
    ui->edtCardKinds->setCurrentIndex(-1);
    ui->edtCardKinds->setEditText(QString());

    RunStoreOperation([&] {
        QSqlQuery q =
            Exec(Store(), QStringLiteral("SELECT gName, BonusJanPay FROM Gomast WHERE Num = ?"), {customerNum});
        // A Num without a row leaves the name and balance fields as the form has them.
        if (q.next()) {
            ui->edtGName->setText(q.value(0).toString());
            ui->edtBonusJanPay->setText(FormatMoney(q.value(1).toDouble()));
        }
    });

    m_products->selectTable({}, {}, ProductOrder());
    ui->ODBGrid1->setModel(m_products);
    // Columns are hidden after setModel, because the view has no sections to hide until it has a
    // model.
    for (int c = 0; c < m_products->columnCount(); ++c)
        ui->ODBGrid1->setColumnHidden(c, m_products->isHidden(c));
    ui->ODBGrid1->horizontalHeader()->setStretchLastSection(true);
    ui->ODBGrid1->raise();
    connect(ui->ODBGrid1, &QTableView::doubleClicked, this, &TFrmSales::ODBGrid1Pick);
    // textEdited fires for typing only, so the setText in ODBGrid1Pick does not open the list
    // again.
    connect(ui->edtSangName, &QLineEdit::textEdited, this, &TFrmSales::edtSangNameChange);
    connect(ui->btnOk, &QPushButton::clicked, this, &TFrmSales::btnOkClick);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    new EntryKeys(this, EntryKeys::EnterAndArrows,
                  {ui->edtGDate->lineEdit(), ui->chkView, ui->edtSangName, ui->edtSalePay, ui->edtCashPay,
                   ui->edtCardPay, ui->edtCardKinds, ui->edtEtcPay, ui->edtMiPay, ui->edtUsePoint, ui->edtBigo,
                   ui->ChkPrn},
                  {[this] { btnOkClick(); }, {}});
    // The product name and the product list have keys of their own; these
    // filters come after the entry keys, so they see the keys first.
    for (QWidget *w : {static_cast<QWidget *>(ui->edtSangName), static_cast<QWidget *>(ui->ODBGrid1)})
        w->installEventFilter(this);
}

TFrmSales::~TFrmSales()
{
    delete ui;
}

void TFrmSales::setSaleDate(const QString &date)
{
    ui->edtGDate->setText(date);
}

void TFrmSales::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt also sends show events when a window is shown again, for example after being minimised;
    // FormShow must not reset the ticks and focus then.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmSales::FormShow()
{
    // Without the settings file both boxes stay unticked.
    ui->chkView->setChecked(ReadFindSangpum());
    ui->ChkPrn->setChecked(ReadChkPrn());
    ui->edtSangName->setFocus();
}

// accept(), reject() and the window's close button all end here, so one override covers them.
void TFrmSales::done(int result)
{
    // Remembered whichever way the window closes.
    WriteFindSangpum(ui->chkView->isChecked());
    WriteChkPrn(ui->ChkPrn->isChecked());
    QDialog::done(result);
}

void TFrmSales::AmountChange(PaymentSplit::Amount amount)
{
    // setValue in ShowAmounts fires textChanged again; without this check, a box being refreshed
    // would count as typed and change m_payment halfway through.
    if (m_showingAmounts)
        return;
    for (const auto &[a, box] : m_amounts)
        if (a == amount)
            m_payment.set(amount, double(box->Value()));
    ShowAmounts();
}

void TFrmSales::ShowAmounts()
{
    // The box being typed in keeps its text: it already holds its value.
    m_showingAmounts = true;
    // Only differing boxes are written: when m_payment holds 1000 and the box already reads as
    // 1000, its text and cursor stay put.
    for (const auto &[amount, box] : m_amounts)
        if (double(box->Value()) != m_payment.value(amount))
            box->setValue(m_payment.value(amount));
    m_showingAmounts = false;
}

// Decides whether the list takes part at all: unticked, or with no products, the name is plain
// text.
bool TFrmSales::ProductPicking() const
{
    return ui->chkView->isChecked() && m_products->rowCount() > 0;
}

void TFrmSales::edtSangNameChange(const QString &text)
{
    if (!ProductPicking())
        return;
    ui->ODBGrid1->show();
    // The row number comes from the store but is used as a position in the view, so the model's
    // ProductOrder() must match the order NearestProductRow counts in. A negative row leaves the
    // selection alone.
    RunStoreOperation([&] {
        const int row = NearestProductRow(Store(), text);
        if (row >= 0)
            ui->ODBGrid1->selectRow(row);
    });
}

void TFrmSales::HideProducts()
{
    // Hiding comes first: Qt moves the focus on when a focused widget is hidden, which would
    // override an earlier setFocus.
    ui->ODBGrid1->hide();
    ui->edtSalePay->setFocus();
}

void TFrmSales::ODBGrid1Pick()
{
    const int row = ui->ODBGrid1->currentIndex().row();
    // Without a current row, row is -1: nothing is filled in and the list just closes.
    if (row >= 0 && row < m_products->rowCount()) {
        ui->edtSangName->setText(m_products->value(row, QStringLiteral("SangPum")).toString());
        // The price goes into m_payment directly, since ShowAmounts suppresses AmountChange for
        // the boxes it writes.
        m_payment.set(PaymentSplit::Sale, m_products->value(row, QStringLiteral("Pay")).toDouble());
        ShowAmounts();
    }
    HideProducts();
}

// True means the key is used up here; false lets the entry keys move between fields.
bool TFrmSales::edtSangNameKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!ProductPicking()) {
            ui->ODBGrid1->hide();
            return false; // on to the next field
        }
        ui->ODBGrid1->show();
        if (!ui->ODBGrid1->currentIndex().isValid())
            ui->ODBGrid1->selectRow(0);
        ui->ODBGrid1->setFocus();
        return true;
    case Qt::Key_Down:
        // With the box ticked, Down stays in the name field even while the list is hidden;
        // unticked, it moves on like in other fields.
        if (!ui->chkView->isChecked())
            return false;
        if (ui->ODBGrid1->isVisible())
            ui->ODBGrid1->setFocus();
        return true;
    case Qt::Key_Up: return ui->chkView->isChecked();
    default: return false;
    }
}

bool TFrmSales::ODBGrid1KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: ODBGrid1Pick(); return true;
    // Escape closes the list alone; passed on, it could reach the dialog and cancel the sale.
    case Qt::Key_Escape: HideProducts(); return true;
    default: return false;
    }
}

bool TFrmSales::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == ui->edtSangName)
            return edtSangNameKeyDown(key);
        if (watched == ui->ODBGrid1)
            return ODBGrid1KeyDown(key);
    }
    return QDialog::eventFilter(watched, event);
}

// Each early return leaves the window open with its entries, so the operator can correct them and
// press again.
void TFrmSales::btnOkClick()
{
    const QString date = ui->edtGDate->text();
    if (!IsDateText(date)) {
        prompt().message(BadSaleDateMessage, Prompter::Kind::Warning);
        ui->edtGDate->setFocus();
        return;
    }
    SaleInput sale;
    sale.customerNum = m_customerNum;
    sale.date = date;
    sale.product = ui->edtSangName->text();
    sale.payment = m_payment;
    sale.cardCompany = ui->edtCardKinds->currentText();
    sale.remark = ui->edtBigo->text();
    sale.token = m_saleToken;
    sale.mayBeStored = m_saleMayBeStored;
    // Points given away beyond the balance leave it negative: only on purpose.
    const std::optional<std::optional<double>> aboveBalance =
        RunStoreOperation([&] { return PointsAboveBalance(Store(), sale); });
    // Two layers: the outer optional is empty when the store could not be asked, the inner one
    // when the balance is enough. With 500 points held and 800 used, the inner one holds 500 and
    // the question is asked.
    if (!aboveBalance)
        return;
    if (*aboveBalance && !prompt().confirm(PointsAboveBalanceQuestion(**aboveBalance))) {
        ui->edtUsePoint->setFocus();
        return;
    }
    // On failure nothing of the sale is stored; the operator may try again or cancel.
    const std::optional<SaleResult> applied = RunStoreOperation([&] {
        try {
            return ApplySale(Store(), sale);
        } catch (const CommitOutcomeUnknown &) {
            // The flag is kept for the next press, which then sends the same token with
            // mayBeStored set; rethrowing leaves the reporting to RunStoreOperation.
            m_saleMayBeStored = true;
            throw;
        }
    });
    if (!applied)
        return;
    const SaleResult &result = *applied;
    if (result.foundAfterLostConnection)
        prompt().message(SaleFoundAfterLostConnectionMessage(ServerName(Store())), Prompter::Kind::Information);
    // Set before the question and the receipt, because the sale is stored whatever comes of those.
    m_result = result;
    if (result.newLevel && prompt().confirm(LevelChangedQuestion(result.customerName, *result.newLevel)))
        TFrmGonoEdit::Renumber(this, result.gono);
    // The receipt is read from the store here, after any renumbering. Its outcome is not checked,
    // and the sale stands without it.
    if (ui->ChkPrn->isChecked())
        RunStoreOperation([&] { PrintReceipt(Store(), m_customerNum, result.saleNum); });
    accept();
}

} // namespace kivotra
