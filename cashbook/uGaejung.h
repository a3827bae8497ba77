#pragma once

#include <QDialog>

class QTableView;

namespace kivotra {

class StoreModel;

// "계정": the cash book's account codes, added, edited and deleted.
class TFrmGaejung : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGaejung(QWidget *parent = nullptr);

private:
    void btnInsertClick();
    void btnEditClick();
    void btnDeleteClick();
    void Refresh(qint64 keepNum);
    qint64 currentNum() const;

    StoreModel *m_accounts;
    QTableView *DBGrid1;
};

} // namespace kivotra
