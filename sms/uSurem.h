#pragma once

#include "sms/SmsLibrary.h"
#include "sms/SmsRecipients.h"

#include <QDialog>

class QProgressBar;

namespace Ui {
class TFrmSurem;
}

namespace kivotra {

class StoreModel;

// "문자 발송": one personalised message to each ticked recipient of an
// analysis result, through the provider's library.
class TFrmSurem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSurem(QWidget *parent = nullptr);
    ~TFrmSurem() override;

    // Fills the recipients from a result set offering DMYN, gName, YBIRTHDAY,
    // YMARRYDAY and HP, advancing the caller's progress bar (may be null).
    void FillRecipients(const StoreModel &resultSet, QProgressBar *progress);

    SmsRecipientModel &Recipients() { return m_recipients; }

    void btnLogInClick();
    void btnJanpayClick();
    void btnSendClick();
    void btnSaveMessageClick();
    void btnDeleteMessgeClick();

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillSpecialCharacters();
    void AdvGrid1Click(int row, int column);
    void CbEmoticonChange();
    void ShowSavedMessages();
    void ShowAccount(const SmsAccount &account);
    void OpenAccountPage(const QString &path);
    void ShowRecipientMenu(const QPoint &at);
    void SaveRecipientList();
    void TogglePanel();
    bool NeedUserId(bool focus);
    int CallsPossible() const;

    Ui::TFrmSurem *ui;
    SmsRecipientModel m_recipients;
    int m_unitPrice = 0;
    bool m_running = false; // a run or another library call is under way
    QString m_lastMessage;  // the message as last accepted, to put back a refused edit
};

} // namespace kivotra
