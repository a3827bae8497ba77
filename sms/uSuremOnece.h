#pragma once

#include "sms/SmsLibrary.h"

#include <QDialog>

namespace Ui {
class TFrmSuremOnece;
}

namespace kivotra {

// "슈어엠 SMS": one message to one number, without a login or a connection.
class TFrmSuremOnece : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSuremOnece(QWidget *parent = nullptr);
    ~TFrmSuremOnece() override;

    // The recipient: the name trimmed, the mobile number's parts when it splits.
    void SetRecipient(const QString &name, const QString &mobile);

    void btnSendClick();
    void btnQueryPayClick();

public Q_SLOTS:
    void reject() override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool QueryBalance();
    void OpenAccountPage(const QString &path);
    bool NeedUserId(bool focus);

    Ui::TFrmSuremOnece *ui;
    int m_unitPrice = 0;
    bool m_running = false; // a library call is out
};

// The main window's "문자 보내기": the window for a customer (name and
// mobile number as stored), shown modally.
void ShowSingleSms(QWidget *owner, const QString &name, const QString &mobile);

} // namespace kivotra
