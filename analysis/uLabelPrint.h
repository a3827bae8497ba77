#pragma once

#include <QDialog>
#include <QSqlQuery>

class QProgressBar;
class QSpinBox;

namespace kivotra {

// "DM 라벨 출력": address labels for the customers of an analysis result,
// printed on A4 label sheets; blank cells at the start use up a sheet that
// was partly used before.
class TFrmLabelPrint : public QDialog {
    Q_OBJECT
public:
    // rows: an executed forward-only result set with the columns gono, dmyn,
    // Juso1, Juso2, gname and zipcode. Every "출력" runs it again with its
    // bound values, so it must be a query of its own, not one a grid reads.
    // rowCount: the rows counted beforehand, the progress bar's length.
    TFrmLabelPrint(QSqlQuery rows, int rowCount, QWidget *parent = nullptr);

    void btnPrnClick();

    QSpinBox *edtBlank;
    QProgressBar *pbCustomers; // the upper bar
    QProgressBar *pbBlanks;    // the lower bar

private:
    QSqlQuery m_rows;
    int m_rowCount;
};

// Opens the label window on the result set, modally (the analysis window's
// "DM라벨 출력"); rowCount as for the window.
void OpenDmLabels(QSqlQuery rows, int rowCount, QWidget *parent);

} // namespace kivotra
