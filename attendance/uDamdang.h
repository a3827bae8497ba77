#pragma once

#include <QDialog>

class QTableView;

namespace kivotra {

class ListGrid;
class StoreModel;

// "사원 등록": the staff register, added, edited and deleted.
class TFrmDamdang : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDamdang(QWidget *parent = nullptr);

    QTableView *DBGrid1;

private:
    void btnInsertClick();
    void btnEditClick();
    void btnDeleteClick();

    StoreModel *DbDamdang;
    ListGrid *m_grid;
};

} // namespace kivotra
