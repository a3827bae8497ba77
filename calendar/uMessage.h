#pragma once

#include <QDialog>
#include <QSqlDatabase>

#include <memory>

namespace Ui {
class TFrmMessage;
}

namespace kivotra {

// The congratulation notice: a picture over a strip with two lines of text
// and "닫기". No title bar; the button or a click on the picture closes it.
class TFrmMessage : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMessage(QWidget *parent = nullptr);
    ~TFrmMessage() override;

    // Program texts break lines with "\r".
    void setLines(const QString &first, const QString &second);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmMessage> ui;
};

// Before a sale: greets the customer with this Num when the birthday or the
// anniversary of this year lies within the settings' window of days.
void ShowAnniversaryGreeting(QSqlDatabase db, qint64 customerNum, QWidget *parent = nullptr);

} // namespace kivotra
