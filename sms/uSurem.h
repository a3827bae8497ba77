#pragma once

#include "sms/SmsLibrary.h"
#include "sms/SmsRecipients.h"

#include "sms/WidgetSms.h"

class QProgressBar;
class QSqlQuery;

namespace Ui {
class TFrmSurem;
}

namespace kivotra {

// "문자 발송": one personalised message to each ticked recipient of an
// analysis result, through the provider's library.
class TFrmSurem : public TSmsDialog {
    Q_OBJECT
public:
    explicit TFrmSurem(QWidget *parent = nullptr);
    ~TFrmSurem() override;

    // Fills the recipients from an executed, forward-only result set of
    // total rows offering DMYN, gName, YBIRTHDAY, YMARRYDAY and HP, advancing
    // the caller's progress bar (may be null).
    void FillRecipients(QSqlQuery resultSet, int total, QProgressBar *progress);

    SmsRecipientModel &Recipients() { return m_recipients; }

    void btnLogInClick();
    void btnJanpayClick();
    void btnSendClick();
    void btnSaveMessageClick();
    void btnDeleteMessgeClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillSpecialCharacters();
    void AdvGrid1Click(int row, int column);
    void CbEmoticonChange();
    void ShowSavedMessages();
    void ShowAccount(const SmsAccount &account);
    void ShowRecipientMenu(const QPoint &at);
    void SaveRecipientList();
    void TogglePanel();
    int CallsPossible() const;

    Ui::TFrmSurem *ui;
    SmsRecipientModel m_recipients;
    int m_unitPrice = 0;
    QString m_lastMessage; // the message as last accepted, to put back a refused edit
};

} // namespace kivotra
