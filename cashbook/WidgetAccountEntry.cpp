/*
 * Holds the input boxes of one cash entry and keeps them in step with a grid of accounts. Typing a
 * code only moves the grid's selection; pickAccount then copies the selected account into the
 * boxes and remembers its code and kind. The kind decides which amount box goToAmount focuses. The
 * event filter on the boxes and the grid carries the operator from field to field by keyboard,
 * until amountDone tells the owner that the entry is complete.
 */
#include "cashbook/WidgetAccountEntry.h"

#include "cashbook/Accounts.h"
#include "store/CreateDB.h"
#include "store/StoreModel.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetFieldSize.h"
#include "widgets/uNumFloatEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace kivotra {

TAccountEntryBoxes::TAccountEntryBoxes(bool pickOnLeave, QWidget *parent)
    : QWidget(parent), m_pickOnLeave(pickOnLeave), m_accounts(new StoreModel(QStringLiteral("Gaejung"), this))
{
    edtGDate = new TDateBox(this);
    edtGDate->setObjectName(QStringLiteral("edtGDate"));
    edtCode = new QLineEdit(this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setMaxLength(4);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setReadOnly(true);
    edtInOutText = new QLineEdit(this);
    edtInOutText->setObjectName(QStringLiteral("edtInOutText"));
    LimitToField(*edtInOutText, QStringLiteral("Account"), QStringLiteral("InOutText"));
    edtInpay = new TNumFloatEdit(this);
    edtInpay->setObjectName(QStringLiteral("edtInpay"));
    edtOutpay = new TNumFloatEdit(this);
    edtOutpay->setObjectName(QStringLiteral("edtOutpay"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_accounts);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    // The three columns share the width the form leaves: no sideways scrolling.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The grid must stay in code order, because the position NearestAccountRow returns is used
    // directly as a row of this model.
    m_accounts->selectTable({}, {}, {QStringLiteral("GaejungCode"), QStringLiteral("Num")});
    for (int c = 0; c < m_accounts->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, m_accounts->isHidden(c));
    if (m_accounts->rowCount() > 0)
        DBGrid1->selectRow(0);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("일자"), edtGDate);
    form->addRow(QStringLiteral("계정코드"), edtCode);
    form->addRow(QStringLiteral("계정명"), edtName);
    form->addRow(QStringLiteral("출납 내용"), edtInOutText);
    form->addRow(QStringLiteral("수입 금액"), edtInpay);
    form->addRow(QStringLiteral("지출 금액"), edtOutpay);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form, 3);
    layout->addWidget(DBGrid1, 2);

    // The date box is watched through its inner line edit, which is the widget that gets the keys.
    for (QObject *o :
         {static_cast<QObject *>(edtGDate->lineEdit()), static_cast<QObject *>(edtCode),
          static_cast<QObject *>(edtName), static_cast<QObject *>(edtInOutText), static_cast<QObject *>(edtInpay),
          static_cast<QObject *>(edtOutpay), static_cast<QObject *>(DBGrid1)})
        o->installEventFilter(this);
    // textEdited fires for typing but not for setText, so codes written by setEntry and
    // pickAccount do not move the grid again.
    connect(edtCode, &QLineEdit::textEdited, this, &TAccountEntryBoxes::edtCodeChange);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        pickAccount();
        FocusByKey(edtInOutText);
    });
}

void TAccountEntryBoxes::setEntry(const CashEntry &e)
{
    edtGDate->setText(e.GDate);
    edtCode->setText(e.GaejungCode);
    edtName->setText(e.GaejungName);
    edtInOutText->setText(e.InOutText);
    edtInpay->setValue((long double)e.Inpay);
    edtOutpay->setValue((long double)e.Outpay);
    // The nearest row may belong to another account when the entry's own is gone. The boxes still
    // keep the entry's code and name; the row's kind only steers the focus.
    const int row = NearestAccountRow(Store(), e.GaejungCode);
    if (row >= 0) {
        DBGrid1->selectRow(row);
        m_kind = m_accounts->value(row, QStringLiteral("InorOut")).toString();
    }
}

CashEntry TAccountEntryBoxes::entry() const
{
    // Num stays 0 here, so a caller that edits a stored entry has to set it before UpdateEntry can
    // find the row.
    CashEntry e;
    e.GDate = edtGDate->text();
    e.GaejungCode = edtCode->text();
    e.GaejungName = edtName->text();
    e.InOutText = edtInOutText->text();
    e.Inpay = double(edtInpay->Value());
    e.Outpay = double(edtOutpay->Value());
    return e;
}

void TAccountEntryBoxes::clearForNext()
{
    for (QLineEdit *box : {edtCode, edtName, edtInOutText})
        box->clear();
    edtInpay->setValue(0);
    edtOutpay->setValue(0);
    m_kind.clear();
    // An empty taken code matches the emptied box, so takeTypedAccount does nothing until a new
    // code is typed.
    m_takenCode.clear();
    FocusByKey(edtCode);
}

void TAccountEntryBoxes::takeTypedAccount()
{
    // A code already taken is not picked again, since pickAccount would set the typed amounts back
    // to 0.
    if (!m_pickOnLeave || edtCode->text() == m_takenCode)
        return;
    // The grid has to move to the typed code first, because pickAccount reads only the grid's
    // current row.
    edtCodeChange();
    pickAccount();
}

void TAccountEntryBoxes::edtCodeChange()
{
    const int row = NearestAccountRow(Store(), edtCode->text());
    // For a text that is not a number the selection stays where it was.
    if (row >= 0)
        DBGrid1->selectRow(row);
}

void TAccountEntryBoxes::pickAccount()
{
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= m_accounts->rowCount())
        return;
    // The box may change from what was typed: with accounts 0010 and 0020, typing 12 selects 0020,
    // and that code is written back.
    m_takenCode = m_accounts->value(row, QStringLiteral("GaejungCode")).toString();
    edtCode->setText(m_takenCode);
    edtName->setText(m_accounts->value(row, QStringLiteral("GaejungName")).toString());
    m_kind = m_accounts->value(row, QStringLiteral("InorOut")).toString();
    // Where leaving the box picks the account, the amounts start over, so a sum typed for an
    // income account does not remain after a change to an expense account.
    if (m_pickOnLeave) {
        edtInpay->setValue(0);
        edtOutpay->setValue(0);
    }
}

void TAccountEntryBoxes::goToAmount()
{
    // Before an account is taken the kind is empty, and the focus stays where it is.
    if (m_kind == IncomeKind)
        FocusByKey(edtInpay);
    else if (m_kind == ExpenseKind)
        FocusByKey(edtOutpay);
}

// Returning true consumes a key; false lets the watched widget handle it as usual. Enter is
// consumed wherever it moves the focus, since otherwise it could travel on to the dialog and press
// its default button.
bool TAccountEntryBoxes::eventFilter(QObject *watched, QEvent *event)
{
    // Opening a popup such as the context menu, or switching to another window, does not count as
    // leaving the box. The event is still passed on, because the line edit needs its own FocusOut
    // handling.
    if (event->type() == QEvent::FocusOut && watched == edtCode && m_pickOnLeave
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && isActiveWindow()) {
        pickAccount();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == DBGrid1 && enter) {
        pickAccount();
        FocusByKey(edtInOutText);
        return true;
    }
    if (watched == edtInOutText) {
        if (enter || key == Qt::Key_Down) {
            goToAmount();
            return true;
        }
        if (key == Qt::Key_Up) {
            FocusByKey(edtCode, false);
            return true;
        }
    }
    if (watched == edtInpay || watched == edtOutpay) {
        if (enter || key == Qt::Key_Down) {
            Q_EMIT amountDone();
            return true;
        }
        if (key == Qt::Key_Up) {
            FocusByKey(edtInOutText, false);
            return true;
        }
    }
    // Without pickOnLeave, Enter leads to the grid, where a second Enter takes the account. With
    // it, Enter falls through to the loop below, and the loss of focus does the picking.
    if (watched == edtCode && enter && !m_pickOnLeave) {
        FocusByKey(DBGrid1);
        return true;
    }
    // Date, code and name: Enter and Down go on, Up goes back.
    QWidget *order[] = {edtGDate->lineEdit(), edtCode, edtName, edtInOutText};
    // The loop stops before the description, which is in the array only as the target after the
    // name; its own keys are handled above.
    for (int i = 0; i < 3; ++i) {
        if (watched != order[i])
            continue;
        if (enter || key == Qt::Key_Down) {
            FocusByKey(order[i + 1]);
            return true;
        }
        if (key == Qt::Key_Up && i > 0) {
            FocusByKey(order[i - 1], false);
            return true;
        }
    }
    return false;
}

} // namespace kivotra
