#pragma once

#include <QDialog>

class QRadioButton;

namespace kivotra {

class TDateBox;

// "근태 보고서 출력": one of the three attendance reports up to a reference
// date, shown in the print preview.
class TFrmCheckPrnSelect : public QDialog {
    Q_OBJECT
public:
    // staffName: the member selected in the attendance window, offered for
    // the personal record.
    explicit TFrmCheckPrnSelect(const QString &staffName, QWidget *parent = nullptr);

    TDateBox *edtGdate;
    QRadioButton *rbDaily;
    QRadioButton *rbPersonal;
    QRadioButton *rbMonthly;

protected:
    void changeEvent(QEvent *event) override;

private:
    void SpeedButton1Click();

    QString m_staffName;
};

} // namespace kivotra
