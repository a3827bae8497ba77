#pragma once

#include "sales/PaymentSplit.h"
#include "sales/SaleEntry.h"

#include <QDate>
#include <QDialog>
#include <optional>

namespace Ui {
class TFrmSales;
}

namespace kivotra {

class StoreModel;
class TNumFloatEdit;

// The sale window: records one sale for one customer. "적용" stores it (with
// the level question and the receipt after it) and closes; "취소" closes
// leaving every table as it was.
class TFrmSales : public QDialog {
    Q_OBJECT
public:
    // The main window's sale command: the window for the customer with this
    // Num, dated saleDate, shown modally and destroyed. Gives what the sale
    // stored; none when the window closed without one.
    static std::optional<SaleResult> Sell(QWidget *parent, qint64 customerNum, const QDate &saleDate);

    explicit TFrmSales(qint64 customerNum, QWidget *parent = nullptr);
    ~TFrmSales() override;

    // The sale-date field's text, "YYYY-MM-DD".
    void setSaleDate(const QString &date);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void btnOkClick();
    void AmountChange(PaymentSplit::Amount amount);
    void ShowAmounts();
    void edtSangNameChange(const QString &text);
    bool edtSangNameKeyDown(int key);
    bool ODBGrid1KeyDown(int key);
    void ODBGrid1Pick();
    void HideProducts();
    bool ProductPicking() const;

    Ui::TFrmSales *ui;
    qint64 m_customerNum;
    PaymentSplit m_payment;
    QList<std::pair<PaymentSplit::Amount, TNumFloatEdit *>> m_amounts;
    StoreModel *m_products;
    bool m_showingAmounts = false;
    bool m_shown = false;
    std::optional<SaleResult> m_result; // once the sale is stored
    // One mark for every try of this sale, so that a try whose commit was
    // cut off is never stored twice by the next.
    const QString m_saleToken;
    bool m_saleMayBeStored = false;
};

} // namespace kivotra
