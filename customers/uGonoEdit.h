#pragma once

#include <QDialog>
#include <optional>

namespace Ui {
class TFrmGonoEdit;
}

namespace kivotra {

// Moves a customer and the whole sales history to a new customer number.
class TFrmGonoEdit : public QDialog {
    Q_OBJECT
public:
    // Shows the dialog for the customer numbered gono. Gives the new number
    // once the customer has moved; nothing when the dialog was cancelled.
    static std::optional<QString> Renumber(QWidget *parent, const QString &gono);

    TFrmGonoEdit(const QString &gono, QWidget *parent = nullptr);
    ~TFrmGonoEdit() override;

    const std::optional<QString> &newNumber() const { return m_newNumber; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

    Ui::TFrmGonoEdit *ui;
    QString m_gono;
    std::optional<QString> m_newNumber;
};

} // namespace kivotra
