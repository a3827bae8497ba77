#pragma once

#include <QDialog>

class QLineEdit;

namespace kivotra {

class TDateBox;

// "시간 선택": the date and time of a forgotten check-in or check-out of one
// staff member, recorded on "적용". A checked-in member gets the check-out,
// any other the check-in.
class TFrmTimeSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTimeSelect(qint64 staffNum, QWidget *parent = nullptr);

    TDateBox *edtDate;
    QLineEdit *edtTime;

private:
    void btnApplyClick();

    qint64 m_staffNum;
};

} // namespace kivotra
