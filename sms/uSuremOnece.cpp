#include "sms/uSuremOnece.h"
#include "ui_uSuremOnece.h"

#include "foundation/Prompter.h"
#include "settings/Settings.h"
#include "sms/SmsResult.h"
#include "sms/SmsSettings.h"
#include "sms/SmsText.h"
#include "sms/WidgetSms.h"
#include "text/PhoneNumbers.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetModal.h"

#include <QRegularExpressionValidator>

namespace kivotra {

TFrmSuremOnece::TFrmSuremOnece(QWidget *parent) : TSmsDialog(parent), ui(new Ui::TFrmSuremOnece)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmSuremOnece"));

    const bool loaded = LoadSmsLibrary(this);
    ShowSmsLibraryState(*ui->StatusPanel0, loaded);
    // Nothing may call into a library that is not there.
    ui->btnSend->setEnabled(loaded);
    ui->btnQueryPay->setEnabled(loaded);

    const SuremWindowSettings saved = ReadSuremWindow();
    ui->edtUserId->setText(saved.UserId);
    ui->edtUserName->setText(saved.Sangho);
    ui->edtPhone1->setText(saved.Phone1);
    ui->edtPhone2->setText(saved.Phone2);
    ui->edtPhone3->setText(saved.Phone3);
    // The place kept is the client area's, both ways: a window manager
    // reports the frame's only once the window is mapped, so a frame
    // position saved and restored moves the window by the title bar at
    // every opening.
    setGeometry(QRect(QPoint(saved.Left, saved.Top), size()));

    ui->edtUserId->setAttribute(Qt::WA_InputMethodEnabled, false);
    const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), this);
    for (QLineEdit *box : {ui->edtTel1, ui->edtTel2, ui->edtTel3, ui->edtPhone1, ui->edtPhone2, ui->edtPhone3})
        box->setValidator(digits);
    new EntryKeys(this, EntryKeys::EnterAndArrows,
                  {ui->edtCustName, ui->edtTel1, ui->edtTel2, ui->edtTel3, ui->edtUserId, ui->edtUserName,
                   ui->edtPhone1, ui->edtPhone2, ui->edtPhone3});

    connect(ui->btnSend, &QPushButton::clicked, this, &TFrmSuremOnece::btnSendClick);
    connect(ui->btnQueryPay, &QPushButton::clicked, this, &TFrmSuremOnece::btnQueryPayClick);
    connect(ui->btnCharge, &QPushButton::clicked, this,
            [this] { OpenAccountPage(*ui->edtUserId, QStringLiteral("/client/meru/cash.asp?usercode=")); });
    connect(ui->BtnReport, &QPushButton::clicked, this,
            [this] { OpenAccountPage(*ui->edtUserId, QStringLiteral("/client/meru/result.asp?usercode=")); });
    WatchSmsMessage(*ui->edtMessage, *ui->dspLen);
}

TFrmSuremOnece::~TFrmSuremOnece()
{
    FreeSmsLibrary();
    delete ui;
}

// A number that does not split leaves the three boxes as they were. If they are empty,
// btnSendClick refuses until the operator fills them in.
void TFrmSuremOnece::SetRecipient(const QString &name, const QString &mobile)
{
    if (const PhoneParts parts = SplitPhoneNumber(mobile); parts.valid) {
        ui->edtTel1->setText(parts.area);
        ui->edtTel2->setText(parts.middle);
        ui->edtTel3->setText(parts.last);
    }
    ui->edtCustName->setText(name.trimmed());
}

// Shows the error itself before returning false, so callers just stop. On failure the price and
// balance keep their previous values. Callers check the user ID and hold m_running beforehand.
bool TFrmSuremOnece::QueryBalance()
{
    SmsAccount account;
    const int code = SmsLibrary::instance().UserCashCheck(ui->edtUserId->text().trimmed(), account);
    if (!IsSmsSuccess(code)) {
        prompt().message(SmsResultMessage(code), Prompter::Kind::Error);
        return false;
    }
    m_unitPrice = account.UnitPrice;
    ui->dspCurrent->setValue(account.Balance);
    PaintSmsAccount({ui->dspCurrent}, *ui->lblMetering, account.UnitPrice);
    return true;
}

void TFrmSuremOnece::btnQueryPayClick()
{
    if (m_running || !ui->btnQueryPay->isEnabled() || NeedUserId(*ui->edtUserId, true))
        return;
    const SmsCallScope call(m_running);
    QueryBalance();
}

// The field checks come before SmsCallScope because they do not touch the library. Each one stops
// at the first problem with its own message.
void TFrmSuremOnece::btnSendClick()
{
    if (m_running || !ui->btnSend->isEnabled())
        return;
    const auto refuse = [](const QString &text) { prompt().message(text); };
    if (ui->edtMessage->toPlainText().trimmed().isEmpty())
        return refuse(QStringLiteral("메세지 내용을 입력하세요"));
    if (ui->edtCustName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("받는 사람 이름을 입력하세요"));
    if (ui->edtTel1->text().isEmpty() || ui->edtTel2->text().isEmpty() || ui->edtTel3->text().isEmpty())
        return refuse(QStringLiteral("수신전화 번호를 올바르게 입력하세요"));
    if (ui->edtUserId->text().trimmed().isEmpty())
        return refuse(QStringLiteral("아이디를 입력하세요"));
    if (ui->edtUserName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("상호를 입력하세요"));
    if (ui->edtPhone1->text().isEmpty() || ui->edtPhone2->text().isEmpty() || ui->edtPhone3->text().isEmpty())
        return refuse(QStringLiteral("발신전화 번호를 올바르게 입력하세요"));

    const SmsCallScope call(m_running);
    // A balance of 0 stands both for "not asked yet" and for "used up", so either case asks the
    // library first. Any other figure is taken as it is displayed, without a new query.
    if (ui->dspCurrent->Value() == 0 && !QueryBalance())
        return;
    // From a balance of 100 at 30 each, three messages leave 10 and the fourth is refused here; as
    // 10 is not 0, a new figure then needs the query button. A unit price of 0 passes even with an
    // empty balance.
    if (m_unitPrice > ui->dspCurrent->Value()) {
        prompt().message(QStringLiteral("잔액이 부족합니다.\r\r요금을 충전하고 발송하세요"));
        return;
    }
    SmsUnitSendArgs args;
    args.UserId = ui->edtUserId->text();
    args.SenderName = ui->edtUserName->text();
    args.Callback = {ui->edtPhone1->text(), ui->edtPhone2->text(), ui->edtPhone3->text()};
    args.RecipientName = ui->edtCustName->text();
    args.Mobile = {ui->edtTel1->text(), ui->edtTel2->text(), ui->edtTel3->text()};
    args.Message = ui->edtMessage->toPlainText();
    const QString who = ui->edtCustName->text().trimmed();
    const int code = SmsLibrary::instance().SMSUnitSend(args);
    if (IsSmsSuccess(code)) {
        // The price is deducted locally to spare a query after each message. A failed send leaves
        // the balance alone.
        ui->dspCurrent->setValue(ui->dspCurrent->Value() - m_unitPrice);
        ui->StatusPanel2->setText(QStringLiteral("[%1] 성공").arg(who));
    } else {
        prompt().message(SmsResultMessage(code), Prompter::Kind::Error);
        ui->StatusPanel2->setText(QStringLiteral("[%1] 실패").arg(who));
    }
}

void TFrmSuremOnece::done(int result)
{
    WriteSuremWindow({ui->edtUserId->text(), ui->edtUserName->text(), ui->edtPhone1->text(), ui->edtPhone2->text(),
                      ui->edtPhone3->text(), geometry().x(), geometry().y()});
    TSmsDialog::done(result);
}

void ShowSingleSms(QWidget *owner, const QString &name, const QString &mobile)
{
    // The window can live on the stack because showModal returns once it has closed.
    TFrmSuremOnece window(owner);
    window.SetRecipient(name, mobile);
    showModal(window);
}

} // namespace kivotra
