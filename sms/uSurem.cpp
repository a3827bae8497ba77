#include "sms/uSurem.h"
#include "ui_uSurem.h"

#include "foundation/Clock.h"
#include "foundation/Prompter.h"
#include "settings/Settings.h"
#include "sms/BulkSmsRun.h"
#include "sms/SavedMessages.h"
#include "sms/SmsProviderApi.h"
#include "sms/SmsResult.h"
#include "sms/SmsSettings.h"
#include "sms/SmsText.h"
#include "sms/WidgetSms.h"
#include "store/CreateDB.h"
#include "store/StoreError.h"
#include "text/Cp949.h"
#include "text/DateText.h"
#include "text/NumberFormat.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetFieldSize.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QSqlQuery>

namespace kivotra {

namespace {

// Room for a provider's account ID, which the provider does not bound.
constexpr int SmsUserIdBytes = 20;
// Room for a shop name as the login reports it: ten syllables.
constexpr int SmsShopNameBytes = 20;
// Room for a balance or a message count with its separators ("12,345,678").
constexpr int SmsCountDigits = 12;

// The special characters, row by row; row 0's first four cells are the
// placeholder buttons.
const QList<QStringList> SpecialCharacters = {
    {u"성명"_qs, u"생일"_qs, u"기념"_qs, u"예약"_qs, u"『"_qs, u"』"_qs, u"※"_qs, u"☆"_qs, u"★"_qs, u"→"_qs,
     u"←"_qs},
    {u"◁"_qs, u"◀"_qs, u"▷"_qs, u"▶"_qs, u"♡"_qs, u"♥"_qs, u"♧"_qs, u"◈"_qs, u"▣"_qs, u"♨"_qs, u"☏"_qs},
    {u"☎"_qs, u"☜"_qs, u"☞"_qs, u"↑"_qs, u"↓"_qs, u"↔"_qs, u"ㅠ.ㅠ"_qs, u"♡.♡"_qs, u"⊙.⊙"_qs, u"★.★"_qs,
     u"@_@"_qs},
    {u"Θ_Θ"_qs, u"q.p"_qs, u"☞_☜"_qs, u"~o~"_qs, u"(g_g)"_qs, u"T.T"_qs, u"^____^"_qs, u"^_~♥"_qs, u"*♥o♥*"_qs,
     u"(o).(o)"_qs, u"`_`"_qs},
    {u"(*^▽^*)"_qs, u"(^*^)kiss"_qs, u"(( > < ))"_qs, u"(-.-)Zz"_qs, u"(!_!)"_qs, u"@[_]~~"_qs, u"＼(`0`ㆀ)"_qs,
     u"@_O"_qs, u"┏(` `)┛"_qs, u"@)-)-"_qs, u"(*^ㅡ^*)"_qs},
};
// Indexed by the column clicked in row 0, so the order must match the first four captions there:
// column 1 shows 생일 and inserts {{생일}}. The null entry under 예약 makes that cell insert nothing.
const QStringList Placeholders = {u"{{성명}}"_qs, u"{{생일}}"_qs, u"{{기념}}"_qs, QString()};

// The position in this list is the category number handed to the store, so reordering or inserting
// entries would move messages already saved to another theme. Index 0 can be listed but not saved
// under.
const QStringList Categories = {u"전체"_qs,      u"사랑&우정"_qs, u"엽기&유머"_qs, u"축하&안부"_qs,
                                u"위로&격려"_qs, u"날씨&계절"_qs, u"안내&홍보"_qs, u"기타"_qs};

} // namespace

TFrmSurem::TFrmSurem(QWidget *parent) : TSmsDialog(parent), ui(new Ui::TFrmSurem), m_recipients(this)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmSurem"));

    const bool loaded = LoadSmsLibrary(this);
    ShowSmsLibraryState(*ui->StatusPanel0, loaded);
    ui->btnLogIn->setEnabled(loaded);
    ui->btnJanpay->setEnabled(loaded);
    ui->StatusPanel1->setText(QStringLiteral("발송 취소·환불 문의 : 문자 서비스 업체 고객센터"));

    // The account ID, the shop name and callback number the login reports and
    // the balance show whole.
    WidenToBytes(*ui->edtUserId, SmsUserIdBytes);
    WidenToBytes(*ui->edtUserName, SmsShopNameBytes);
    for (QLineEdit *count :
         {static_cast<QLineEdit *>(ui->dsptotalprice), static_cast<QLineEdit *>(ui->dspcallprice)})
        WidenToBytes(*count, SmsCountDigits);
    for (QLineEdit *part : {ui->edtPhone1, ui->edtPhone2, ui->edtPhone3})
        WidenToBytes(*part, part->maxLength());
    // The window's own minimum would let the boxes overlap.
    setMinimumSize(minimumSize().expandedTo(layout()->minimumSize()));

    ui->AdvGrid->setModel(&m_recipients);
    ui->AdvGrid->verticalHeader()->hide();
    ui->AdvGrid->setColumnWidth(SmsRecipientModel::ColBirthday, 80);
    ui->AdvGrid->setColumnWidth(SmsRecipientModel::ColAnniversary, 80);
    ui->AdvGrid->setColumnWidth(SmsRecipientModel::ColResult, 40);
    ui->AdvGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(ui->AdvGrid, &QWidget::customContextMenuRequested, this, &TFrmSurem::ShowRecipientMenu);

    FillSpecialCharacters();
    ui->CbEmoticon->addItems(Categories);
    ui->CbEmoticon->setCurrentIndex(-1);
    ui->ListEmoticon->setColumnCount(2);
    ui->ListEmoticon->setHorizontalHeaderLabels({QStringLiteral("메세지 내용"), QStringLiteral("num")});
    ui->ListEmoticon->setColumnHidden(1, true);
    ui->ListEmoticon->horizontalHeader()->setStretchLastSection(false);
    ui->ListEmoticon->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui->ListEmoticon->verticalHeader()->hide();

    ui->edtUserId->setText(ReadBulkSmsUserId());
    ui->edtTime->setText(QStringLiteral("00:00"));
    const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), this);
    for (QLineEdit *box : {ui->edtPhone1, ui->edtPhone2, ui->edtPhone3})
        box->setValidator(digits);
    new EntryKeys(this, EntryKeys::EnterAndArrows,
                  {ui->edtUserId, ui->edtPassword, ui->edtPhone1, ui->edtPhone2, ui->edtPhone3});
    ui->edtPassword->installEventFilter(this); // after EntryKeys: Enter logs in

    connect(ui->btnLogIn, &QPushButton::clicked, this, &TFrmSurem::btnLogInClick);
    connect(ui->btnJanpay, &QPushButton::clicked, this, &TFrmSurem::btnJanpayClick);
    connect(ui->btnSend, &QPushButton::clicked, this, &TFrmSurem::btnSendClick);
    connect(ui->btnQuit, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->btnCharge, &QPushButton::clicked, this,
            [this] { OpenAccountPage(*ui->edtUserId, QStringLiteral("/client/meru/cash.asp?usercode=")); });
    connect(ui->BtnReport, &QPushButton::clicked, this,
            [this] { OpenAccountPage(*ui->edtUserId, QStringLiteral("/client/meru/result.asp?usercode=")); });
    connect(ui->btnYeyak, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(SmsProviderPage(QStringLiteral("/"))); });
    connect(ui->btnReg, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(SmsProviderPage(QStringLiteral("/client/meru/regist.asp"))); });
    connect(ui->btnSaveMessage, &QPushButton::clicked, this, &TFrmSurem::btnSaveMessageClick);
    connect(ui->btnDeleteMessge, &QPushButton::clicked, this, &TFrmSurem::btnDeleteMessgeClick);
    connect(ui->btnPanel, &QPushButton::clicked, this, &TFrmSurem::TogglePanel);
    WatchSmsMessage(*ui->edtMessage, *ui->dspLen);
    connect(ui->AdvGrid1, &QTableWidget::cellClicked, this, &TFrmSurem::AdvGrid1Click);
    connect(ui->CbEmoticon, &QComboBox::currentIndexChanged, this, &TFrmSurem::CbEmoticonChange);
    connect(ui->ListEmoticon, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { ui->edtMessage->setPlainText(ui->ListEmoticon->item(row, 0)->text()); });
}

// The user ID is written back here, so it is kept however the window ends. It must be read before
// ui is deleted. FreeSmsLibrary pairs with the LoadSmsLibrary call in the constructor.
TFrmSurem::~TFrmSurem()
{
    WriteBulkSmsUserId(ui->edtUserId->text());
    FreeSmsLibrary();
    delete ui;
}

// Replaces the recipient list with the rows read from resultSet. With total 1055 the step is 10:
// the bar moves at 10, 20 and so on up to 1050, and the test for read == total brings it to 1055.
// A total below 100 would give a step of 0 and a division by zero in the modulo, hence the minimum
// of 1.
void TFrmSurem::FillRecipients(QSqlQuery resultSet, int total, QProgressBar *progress)
{
    // The bar moves in steps of a hundredth: repainting it for every record
    // would cost more than reading the records.
    const int step = std::max(1, total / 100);
    if (progress) {
        progress->setValue(0);
        progress->setMaximum(total);
    }
    auto advance = [&](int read) {
        if (progress && (read % step == 0 || read == total))
            progress->setValue(read);
    };
    m_recipients.setRecipients(ReadSmsRecipients(resultSet, advance));
    // Shows the model's own count and not total, because reading can drop rows, such as customers
    // who refuse messages.
    ui->dspTotal->setText(FormatMoney(m_recipients.rowCount()));
}

// Whole messages the displayed balance pays for, rounded down: a balance of 1000 at 30 each gives
// 33. A unit price of 0 also gives 0, which then means "not metered" and not "none left", so
// callers must look at m_unitPrice first.
int TFrmSurem::CallsPossible() const
{
    return m_unitPrice > 0 ? int(ui->dsptotalprice->Value() / m_unitPrice) : 0;
}

void TFrmSurem::ShowAccount(const SmsAccount &account)
{
    m_unitPrice = account.UnitPrice;
    ui->dsptotalprice->setValue(account.Balance);
    // CallsPossible reads m_unitPrice and the balance box, so both must be set by now or the count
    // would belong to the previous account state.
    ui->dspcallprice->setValue(CallsPossible());
    PaintSmsAccount({ui->dsptotalprice, ui->dspcallprice}, *ui->lblMetering, account.UnitPrice);
}

// Asks the library twice: UserCashCheck for the ID alone, then UserLogin with the password. A
// failure in either shows its message and returns before any field or button is changed.
void TFrmSurem::btnLogInClick()
{
    if (m_running || NeedUserId(*ui->edtUserId, true))
        return;
    if (ui->edtPassword->text().isEmpty()) {
        prompt().message(QStringLiteral("비밀번호를 입력하세요"));
        ui->edtPassword->setFocus();
        return;
    }
    const SmsCallScope call(m_running);
    SmsLibrary &library = SmsLibrary::instance();
    SmsAccount account;
    // The account filled here is not used further; the call serves as a check of the ID, and the
    // figures shown come from the login reply.
    if (const int code = library.UserCashCheck(ui->edtUserId->text(), account); !IsSmsSuccess(code)) {
        prompt().message(SmsResultMessage(code), Prompter::Kind::Error);
        return;
    }
    SmsLoginInfo info;
    if (const int code = library.UserLogin(ui->edtUserId->text(), ui->edtPassword->text(), info);
        !IsSmsSuccess(code)) {
        prompt().message(SmsResultMessage(code), Prompter::Kind::Error);
        return;
    }
    ShowAccount(info.Account);
    ui->edtUserName->setText(info.SenderName);
    ui->edtPhone1->setText(info.Callback[0]);
    ui->edtPhone2->setText(info.Callback[1]);
    ui->edtPhone3->setText(info.Callback[2]);
    ui->btnLogIn->setEnabled(false);
    ui->btnSend->setEnabled(true);
    // Proposes a sending time based on the current clock. btnSendClick parses both boxes again, so
    // the texts written here have to stay in the formats it expects.
    const QDateTime reservation = SuggestedSmsReservation(Clock::now());
    ui->edtDate->setText(FormatIsoDate(reservation.date()));
    ui->edtTime->setText(reservation.toString(QStringLiteral("hh:mm")));
}

// Refreshes price and balance by user ID alone, so it needs no password and leaves btnSend as it
// is.
void TFrmSurem::btnJanpayClick()
{
    if (m_running || NeedUserId(*ui->edtUserId, true))
        return;
    const SmsCallScope call(m_running);
    SmsAccount account;
    if (const int code = SmsLibrary::instance().UserCashCheck(ui->edtUserId->text(), account);
        !IsSmsSuccess(code)) {
        prompt().message(SmsResultMessage(code), Prompter::Kind::Error);
        return;
    }
    ShowAccount(account);
}

void TFrmSurem::btnSendClick()
{
    if (m_running || !ui->btnSend->isEnabled())
        return;
    const QString message = ui->edtMessage->toPlainText();
    if (message.trimmed().isEmpty()) {
        prompt().message(QStringLiteral("메세지를 입력하세요"));
        return;
    }
    const std::optional<SmsReservation> reservation = SmsReservationOf(
        QDate::fromString(ui->edtDate->text(), QLatin1String(IsoDateFormat)), ui->edtTime->text());
    if (!reservation) {
        prompt().message(QStringLiteral("발송 예약 일시를 올바르게 입력하세요"));
        ui->edtTime->setFocus();
        return;
    }
    const SmsCallScope call(m_running);
    const SmsSendList list = BuildSmsSendList(m_recipients.recipients(), message);
    if (list.TooLongRow) {
        prompt().message(QStringLiteral("[%1] 번 고객 메세지 길이 초과 ").arg(*list.TooLongRow));
        return;
    }
    const int count = int(list.Items.size());
    if (count == 0)
        return;
    // A unit price of 0 is a provider that does not meter: no balance to check.
    if (m_unitPrice > 0 && CallsPossible() < count) {
        prompt().message(QStringLiteral("잔액이 부족합니다.\r\r요금을 충전하고 발송하세요"));
        return;
    }
    ui->dspTotal->setText(FormatMoney(count));
    ui->dspCurrent->setText(QStringLiteral("0"));
    ui->ProgressBar1->setMaximum(count);
    ui->ProgressBar1->setValue(0);

    BulkSmsSender sender{ui->edtUserId->text(),
                         ui->edtUserName->text(),
                         {ui->edtPhone1->text(), ui->edtPhone2->text(), ui->edtPhone3->text()},
                         *reservation};
    BulkSmsEvents events;
    events.askContinue = [](int code) {
        return prompt().confirm(SmsResultMessage(code) + QStringLiteral("\r\r계속 진행 할까요?"));
    };
    events.stopped = [](int code) {
        prompt().message(SmsResultMessage(code), Prompter::Kind::Error, QStringLiteral("진행 중단"));
    };
    events.failed = [](int code) { prompt().message(SmsResultMessage(code), Prompter::Kind::Error); };
    events.sent = [this](int sequence) {
        ui->dspCurrent->setText(FormatMoney(sequence));
        ui->ProgressBar1->setValue(sequence);
    };
    const BulkSmsOutcome outcome = RunBulkSms(SmsLibrary::instance(), m_recipients, list, sender, events);
    switch (outcome.Kind) {
    case BulkSmsOutcome::ConnectFailed: ui->btnSend->setEnabled(false); break;
    case BulkSmsOutcome::EndedAtOnce: break;
    case BulkSmsOutcome::Completed:
        if (outcome.LastBalance)
            ShowAccount({*outcome.LastBalance, m_unitPrice});
        prompt().message(QStringLiteral("전송 요청 완료"));
        break;
    case BulkSmsOutcome::Aborted: {
        prompt().message(QStringLiteral("전송 요청 중단됨"));
        SmsAccount account;
        if (const int code = SmsLibrary::instance().UserCashCheck(ui->edtUserId->text(), account);
            IsSmsSuccess(code))
            ShowAccount(account);
        else
            prompt().message(SmsResultMessage(code), Prompter::Kind::Error);
        break;
    }
    }
}

// The column count comes from the first row, so the rows of SpecialCharacters must be equally
// long, 11 entries now; a shorter one would be indexed past its end. The table takes ownership of
// the items.
void TFrmSurem::FillSpecialCharacters()
{
    QTableWidget *grid = ui->AdvGrid1;
    grid->setRowCount(int(SpecialCharacters.size()));
    grid->setColumnCount(int(SpecialCharacters.first().size()));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(SpecialCharacters[r][c]));
    grid->resizeColumnsToContents();
}

// Appends the clicked piece to the end of the message, wherever the cursor was. Row 0 column 0
// gives {{성명}}, row 0 column 4 lies past the placeholders and gives 『, and row 1 column 0 gives ◁.
void TFrmSurem::AdvGrid1Click(int row, int column)
{
    const QString piece =
        row == 0 && column < Placeholders.size() ? Placeholders[column] : SpecialCharacters[row][column];
    const QString text = ui->edtMessage->toPlainText() + piece;
    // The limit counts CP949 bytes, where a Hangul syllable takes two: {{성명}} adds 8, whatever the
    // length of the name that replaces it later. A piece that does not fit is dropped and the
    // message stays unchanged.
    if (piece.isEmpty() || cp949Length(text) > SmsMaxBytes)
        return;
    ui->edtMessage->setPlainText(text);
    // setPlainText puts the cursor at the start, so it is moved back for typing to continue after
    // the piece.
    ui->edtMessage->moveCursor(QTextCursor::End);
}

void TFrmSurem::CbEmoticonChange()
{
    ShowSavedMessages();
}

// Rebuilds the list for the chosen theme. The rows are cleared first, so having no theme chosen
// leaves an empty list. Saving and deleting also end here.
void TFrmSurem::ShowSavedMessages()
{
    QTableWidget *list = ui->ListEmoticon;
    list->setRowCount(0);
    const int category = ui->CbEmoticon->currentIndex();
    if (category < 0)
        return;
    const QList<SavedMessage> saved = ListSavedMessages(Store(), category);
    list->setRowCount(int(saved.size()));
    for (int r = 0; r < saved.size(); ++r) {
        list->setItem(r, 0, new QTableWidgetItem(saved[r].Text));
        list->setItem(r, 1, new QTableWidgetItem(QString::number(saved[r].Num)));
    }
}

void TFrmSurem::btnSaveMessageClick()
{
    const QString text = ui->edtMessage->toPlainText();
    if (text.isEmpty()) {
        prompt().message(QStringLiteral("저장할 내용이 없습니다."));
        return;
    }
    const int category = ui->CbEmoticon->currentIndex();
    if (category <= 0) {
        prompt().message(QStringLiteral("저장할 테마를 선택하세요."));
        return;
    }
    try {
        SaveMessage(Store(), category, text);
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Error, QStringLiteral("에러 발생!"));
    }
    ShowSavedMessages();
}

void TFrmSurem::btnDeleteMessgeClick()
{
    QTableWidget *list = ui->ListEmoticon;
    if (ui->CbEmoticon->currentIndex() < 0 || list->rowCount() == 0 || list->currentRow() < 0)
        return;
    try {
        DeleteSavedMessage(Store(), list->item(list->currentRow(), 1)->text().toLongLong());
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Error, QStringLiteral("에러 발생!"));
    }
    ShowSavedMessages();
}

void TFrmSurem::TogglePanel()
{
    // Takes the state from the panel itself instead of a separate flag. The caption names what the
    // next click will do.
    const bool show = !ui->PageControl1->isVisible();
    ui->PageControl1->setVisible(show);
    ui->btnPanel->setText(show ? QStringLiteral("[특수 문자/ 메세지 모음] 숨기기")
                               : QStringLiteral("[특수 문자/ 메세지 모음] 보이기"));
}

void TFrmSurem::ShowRecipientMenu(const QPoint &at)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("전체 선택"), this, [this] { m_recipients.tickAll(); });
    menu.addAction(QStringLiteral("전체 해제"), this, [this] { m_recipients.clearAll(); });
    menu.addAction(QStringLiteral("선택 반전"), this, [this] { m_recipients.invert(); });
    menu.addAction(QStringLiteral("명단 저장"), this, &TFrmSurem::SaveRecipientList);
    // The position arrives in viewport coordinates; mapping it through the grid itself would shift
    // the menu by the size of the header.
    menu.exec(ui->AdvGrid->viewport()->mapToGlobal(at));
}

void TFrmSurem::SaveRecipientList()
{
    const QString chosen = prompt().saveFileName(QStringLiteral("명단 저장"), QString(), QStringLiteral("*.txt"));
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    QString error;
    if (!SaveSmsRecipientList(SmsListFileName(chosen), m_recipients, error))
        prompt().message(QStringLiteral("명단을 저장하지 못했습니다.\r\r%1").arg(error), Prompter::Kind::Error);
}

bool TFrmSurem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->edtPassword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is the main key and Enter the one on the keypad. Returning true ends the event
        // here, so it cannot also trigger a default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnLogInClick();
            return true;
        }
    }
    return TSmsDialog::eventFilter(watched, event);
}

} // namespace kivotra
