#pragma once

#include "sales/Products.h"

#include <QDialog>

namespace Ui {
class TFrmSangpumInput;
}

namespace kivotra {

// The entry dialog of one product: its name and sale price. It edits a
// draft; the caller stores the product when the dialog closes with OK.
class TFrmSangpumInput : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSangpumInput(const Product &draft, QWidget *parent = nullptr);
    ~TFrmSangpumInput() override;

    // The draft with what was typed; meaningful after OK.
    const Product &product() const { return m_product; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void btnOkClick();
    void edtPayEnter();

    Ui::TFrmSangpumInput *ui;
    Product m_product;
};

// The message for a price that is not a number; the dialog stays open.
inline const QString PriceNotANumberMessage = QStringLiteral("판매가는 숫자로 입력하세요.");

} // namespace kivotra
