#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFrmBirthDayCalcu;
}

namespace kivotra {

// "금년 생일 정리": rewrites every customer's this-year birthday, anniversary
// and age, with a gauge over the rows.
class TFrmBirthDayCalcu : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBirthDayCalcu(QWidget *parent = nullptr);
    ~TFrmBirthDayCalcu() override;

private Q_SLOTS:
    void btnOkClick();
    void BitBtn2Click();

private:
    std::unique_ptr<Ui::TFrmBirthDayCalcu> ui;
};

} // namespace kivotra
