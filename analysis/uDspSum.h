#pragma once

#include <QDialog>

namespace kivotra {

class TNumFloatEdit;

// "필드명[...]": the total and the average of one column, read only.
class TFrmDspSum : public QDialog {
    Q_OBJECT
public:
    TFrmDspSum(const QString &columnTitle, double sum, double average, QWidget *parent = nullptr);

private:
    TNumFloatEdit *dspSum;
    TNumFloatEdit *dspAve;
};

} // namespace kivotra
