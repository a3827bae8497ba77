#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QTableView;

namespace kivotra {

class StoreModel;
class TDateBox;

// "금전출납부": the cash book of a period with its totals, and the doors to
// entry, edit, delete, period delete, accounts, export and reports.
class TFrmAccount : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAccount(QWidget *parent = nullptr);
    ~TFrmAccount() override;

    void LoadList();

private:
    void btnRecomputeClick();
    void btnGaejungClick();
    void btnPrintClick();
    void btnInsertClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnPeriodDeleteClick();
    void btnSaveClick();
    qint64 currentNum() const;
    void selectRow(int row);

    StoreModel *m_list;
    // The period the list shows: the export and the reports take it, not
    // dates typed since without loading the list.
    QString m_shownFrom;
    QString m_shownTo;
    TDateBox *edtFrom;
    TDateBox *edtTo;
    QTableView *DBGrid1;
    QLabel *lblIncome;
    QLabel *lblExpense;
    QLabel *lblDiff;
    QFrame *pnRecompute; // the progress of "고침"
    QProgressBar *pbRecompute;
};

} // namespace kivotra
