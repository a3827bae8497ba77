#pragma once

#include <QDialog>

class QRadioButton;

namespace kivotra {

class TDateBox;

// "인쇄": chooses one of the three cash-book reports and a period, and shows
// it in the print preview.
class TFrmAccountPrint : public QDialog {
    Q_OBJECT
public:
    TFrmAccountPrint(const QString &from, const QString &to, QWidget *parent = nullptr);

private:
    void btnPrintClick();

    QRadioButton *rbCashBook;
    QRadioButton *rbTotals;
    QRadioButton *rbLedger;
    TDateBox *edtFrom;
    TDateBox *edtTo;
};

} // namespace kivotra
