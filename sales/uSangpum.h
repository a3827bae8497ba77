#pragma once

#include <QDialog>

namespace Ui {
class TFrmSangpum;
}

namespace kivotra {

class ListGrid;
class StoreModel;

// The product list: adds, edits and deletes the products the sale window
// offers.
class TFrmSangpum : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSangpum(QWidget *parent = nullptr);
    ~TFrmSangpum() override;

private:
    void btnInsertClick();
    void btnEditClick();
    void btnDeleteClick();
    // Runs the entry dialog on a draft and stores it on OK.
    void EditProduct(qint64 num);

    Ui::TFrmSangpum *ui;
    StoreModel *m_products;
    ListGrid *m_list = nullptr;
};

} // namespace kivotra
