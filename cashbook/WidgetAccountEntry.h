#pragma once

#include "cashbook/CashBook.h"

#include <QWidget>

class QLineEdit;
class QTableView;

namespace kivotra {

class StoreModel;
class TDateBox;
class TNumFloatEdit;

// The boxes of one cash-book entry beside the account grid, shared by the
// entry and the edit dialog: typing a code moves the grid to the nearest
// code, Enter or a double click on the grid takes its account, and Enter in
// the description goes to the amount the account's kind asks for.
class TAccountEntryBoxes : public QWidget {
    Q_OBJECT
public:
    // pickOnLeave: leaving the code box takes the grid's account, as the
    // entry dialog does; the edit dialog takes one only from the grid.
    TAccountEntryBoxes(bool pickOnLeave, QWidget *parent);

    void setEntry(const CashEntry &entry);
    // What the boxes hold; the date is checked by the cash book when stored.
    CashEntry entry() const;
    // Blank code, name, description and amounts; the date stays.
    void clearForNext();
    // A code typed but not yet taken (the box not left) becomes the entry's
    // account as leaving the box would make it, so that the entry is stored
    // under the code the box shows.
    void takeTypedAccount();

    TDateBox *edtGDate;
    QLineEdit *edtCode;
    QLineEdit *edtName;
    QLineEdit *edtInOutText;
    TNumFloatEdit *edtInpay;
    TNumFloatEdit *edtOutpay;
    QTableView *DBGrid1;

Q_SIGNALS:
    // Enter or the Down arrow in an amount box.
    void amountDone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edtCodeChange();
    void pickAccount(); // the grid's current account into the boxes
    void goToAmount();

    bool m_pickOnLeave;
    QString m_kind;      // InorOut of the account taken
    QString m_takenCode; // its code, as the box showed it when taken
    StoreModel *m_accounts;
};

} // namespace kivotra
