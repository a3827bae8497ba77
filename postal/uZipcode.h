#pragma once

#include <QDialog>

namespace Ui {
class TFrmZipcode;
}

namespace kivotra {

class ListGrid;
class StoreModel;

// The postal-code register: adds, edits, deletes and finds the rows of the
// directory the customer form looks town names up in.
class TFrmZipcode : public QDialog {
    Q_OBJECT
public:
    explicit TFrmZipcode(QWidget *parent = nullptr);
    ~TFrmZipcode() override;

    // The Num of the selected row; 0 when there is none.
    qint64 currentNum() const;

private:
    void btnInputClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnFindClick();
    // Runs the entry form on the row (a new one for 0) and stores it on OK.
    void EditPostalCode(qint64 num);

    Ui::TFrmZipcode *ui;
    StoreModel *m_table;
    ListGrid *m_list;
    bool m_byTown = false; // ordered by town since the first search
};

} // namespace kivotra
