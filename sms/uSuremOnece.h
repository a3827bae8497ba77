#pragma once

#include "sms/SmsLibrary.h"

#include "sms/WidgetSms.h"

namespace Ui {
class TFrmSuremOnece;
}

namespace kivotra {

// "슈어엠 SMS": one message to one number, without a login or a connection.
class TFrmSuremOnece : public TSmsDialog {
    Q_OBJECT
public:
    explicit TFrmSuremOnece(QWidget *parent = nullptr);
    ~TFrmSuremOnece() override;

    // The recipient: the name trimmed, the mobile number's parts when it splits.
    void SetRecipient(const QString &name, const QString &mobile);

    void btnSendClick();
    void btnQueryPayClick();

    // However the window closes, its fields and place are kept.
    void done(int result) override;

private:
    bool QueryBalance();

    Ui::TFrmSuremOnece *ui;
    int m_unitPrice = 0;
};

// The main window's "문자 보내기": the window for a customer (name and
// mobile number as stored), shown modally.
void ShowSingleSms(QWidget *owner, const QString &name, const QString &mobile);

} // namespace kivotra
