/*
 * Runs the card terminal's side of a sale. Start() opens the driver, sends the settings and asks
 * for a check; after that the driver's results steer the work, reaching Handle() directly or
 * waiting in m_held during a pause or a drain. An accepted card leads to a sale for its customer,
 * while a new card only sets the flags in m_card. SaleFollowUp() then issues the new card, prints
 * on the known one or ejects it. LastCardRecord carries the last printed line from a read or an
 * issue to the next print.
 */
#include "devices/Tp3700Terminal.h"

#include "devices/CardCustomer.h"
#include "devices/CardState.h"
#include "devices/DeviceHost.h"
#include "foundation/Clock.h"
#include "settings/Settings.h"
#include "store/ShopSetup.h"
#include "store/StoreError.h"
#include "text/Cp949.h"
#include "text/Johab.h"

#include <QTimer>
#include <limits>

namespace kivotra {

namespace {

// The terminal shows the seller's phone this long after it identified itself.
constexpr int IdentificationPauseMs = 100;

const QString ReissuedCard = QStringLiteral("재 발급되어 사용이 중지된 카드입니다.");

// A balance as the card's sum: whole won, never below 0.
quint32 CardSum(double balance)
{
    // Written as !(balance > 0) so that NaN gives 0 as well.
    if (!(balance > 0))
        return 0;
    const double max = double(std::numeric_limits<quint32>::max());
    // The upper bound is applied before rounding, so the cast cannot wrap; 1250.5 becomes 1251.
    return quint32(qRound64(qMin(balance, max)));
}

QString cardField(int value)
{
    return QString::number(value);
}

} // namespace

Tp3700Terminal::Tp3700Terminal(CardState &card, DeviceHost &host, QSqlDatabase db, QObject *parent)
    : QObject(parent), m_card(card), m_host(host), m_db(db), m_cardWait(host)
{}

Tp3700Terminal::~Tp3700Terminal() = default;

QString Tp3700Terminal::ResultLogText(const QString &call, int result)
{
    static const QHash<int, QString> texts = {
        {TDumyClass::Ok, QStringLiteral("OK!!")},
        {TDumyClass::Failed, QStringLiteral("FAILED!!")},
        {TDumyClass::NotInitialize, QStringLiteral("NOT INITIALIZE")},
        {TDumyClass::CustomerIdRange, QStringLiteral("CUSTOMER ID RANGE( 7 or 9 )")},
        {TDumyClass::DownloadIdRange, QStringLiteral("DOWNLOADID RANGE( 1 ~ 999 )")},
        {TDumyClass::BuzzerRange, QStringLiteral("BUZZER RANGE( 1 ~ 9 )")},
        {TDumyClass::SumRange, QStringLiteral("SUM RANGE( 0 ~ 99999999 )")},
        {TDumyClass::ReadDataSize, QStringLiteral("READ DATA SIZE")},
        {TDumyClass::UnknownCardType, QStringLiteral("UNKNOWN CARDTYPE")},
        {TDumyClass::MarkCardType, QStringLiteral("RESERVED FOR USE CARDTYPE( MARK CARD )")},
        {TDumyClass::NoUseCommand, QStringLiteral("NO USE COMMAND")},
        {TDumyClass::PrintLineError, QStringLiteral("PRINT LINE NO ERROR")},
        {TDumyClass::PortRange, QStringLiteral("PORT RANGE( 1 ~ )")}};
    return call + QStringLiteral("-> ") + texts.value(result, QString(QChar(char16_t(result))));
}

QString Tp3700Terminal::ErrorMessage(char letter)
{
    static const QHash<char, QString> texts = {{'F', QStringLiteral("데이터 길이 오류")},
                                               {'G', QStringLiteral("알수없는 카드종류")},
                                               {'a', QStringLiteral("카드 데이터 체크섬 오류")},
                                               {'b', QStringLiteral("프린트 오류")},
                                               {'c', QStringLiteral("다운로드 데이터 저장 오류")},
                                               {'d', QStringLiteral("카드 걸림")},
                                               {'e', QStringLiteral("RTC 시간손상")},
                                               {'f', QStringLiteral("WRONG TEMPERATURE[이상 기온]")},
                                               {'g', QStringLiteral("카드 데이터 오류, 데이터 없음")},
                                               {'h', QStringLiteral("카드의 사용자 코드 틀림")},
                                               {'i', QStringLiteral("통신명령어 오류(알수 없는 명령)")},
                                               {'j', QStringLiteral("자기 데이타 기록 오류")},
                                               {'k', QStringLiteral("발행 오류")},
                                               {'l', QStringLiteral("프린트라인 오류")},
                                               {'m', QStringLiteral("카드없음")},
                                               {'q', QStringLiteral("마크번호 오류(97 초과)")},
                                               {'v', QStringLiteral("비밀번호 틀림")}};
    return QStringLiteral("ERROR: ") + texts.value(letter, QString(QLatin1Char(letter)));
}

void Tp3700Terminal::Logged(const QString &call, int result)
{
    m_host.Log(ResultLogText(call, result));
}

void Tp3700Terminal::Start(int portNumber)
{
    // The activation may come while a card is issued or printed: the open
    // sequence would cut into it.
    if (TerminalOperation != Operation::Idle)
        return;
    // The driver exists only from the first Start() on, which is why the button methods test
    // m_driver. Connecting it once keeps a later Start() from delivering each result twice.
    if (!m_driver) {
        m_driver = new TDumyClass(this);
        connect(m_driver, &TDumyClass::message, this, &Tp3700Terminal::ResultMessage);
    }
    // PortOpen also returns Ok for a port that is open already, so a repeated Start() goes on to
    // send the settings and the check again.
    const int opened = m_driver->PortOpen(portNumber);
    Logged(QStringLiteral("PortOpen"), opened);
    if (opened != TDumyClass::Ok)
        return;
    // Number format 0 means 7-digit customer numbers. The download ID of 1 is the value
    // CheckTerminalId() expects to find in TerminalId.
    const int initialised = m_driver->SetInitial(Tp3700Settings{0, 1, 1, Clock::now()});
    Logged(QStringLiteral("SetInitial"), initialised);
    if (initialised != TDumyClass::Ok)
        return;
    Logged(QStringLiteral("CheckTerminal"), m_driver->CheckTerminal());
}

void Tp3700Terminal::ReadButton()
{
    if (m_driver)
        Logged(QStringLiteral("CheckTerminal"), m_driver->CheckTerminal());
}

void Tp3700Terminal::EjectButton()
{
    if (m_driver)
        EjectStep();
}

// Needs m_driver to be set. The print record is cleared and the state goes back to Idle whatever
// Eject() returns, so a failed eject does not keep Start() blocked. LastCardRecord is left as it
// is.
void Tp3700Terminal::EjectStep()
{
    m_cardWait.forget(); // the card goes out
    m_print = {};
    TerminalOperation = Operation::Idle;
    Logged(QStringLiteral("Eject"), m_driver->Eject());
}

// Returns false once it has warned and ejected the card, so a caller has only to stop. Both flags
// are cleared because SaleFollowUp() would otherwise issue or print on a card that was sent out.
bool Tp3700Terminal::CheckTerminalId()
{
    if (TerminalId == 1)
        return true;
    m_host.ShowMessage(QStringLiteral("단말기 ID[%1] 와 설정된 ID[1]가 다릅니다.").arg(TerminalId),
                       Prompter::Kind::Warning);
    EjectStep();
    m_card.CardInTerminal = false;
    m_card.NewCard = false;
    return false;
}

void Tp3700Terminal::ResultMessage(char kind, const Tp3700Data &data)
{
    // Results are queued in arrival order while the display pause runs or Drain() works through
    // older ones; handling one directly would let it overtake them.
    if (m_pausing || m_draining) {
        m_held.enqueue({kind, data});
        return;
    }
    Handle(kind, data);
}

void Tp3700Terminal::Handle(char kind, const Tp3700Data &data)
{
    switch (kind) {
    case 'e':
        TerminalOperation = Operation::Idle;
        m_host.ShowMessage(ErrorMessage(std::get<char>(data)), Prompter::Kind::Error);
        Logged(QStringLiteral("Buzzer"), m_driver->Buzzer(2));
        break;
    case 'g': {
        const auto &card = std::get<Tp3700CardRecord>(data);
        LastCardRecord = card;
        m_host.Log(QStringLiteral("    Card Type: ") + cardField(card.CardType));
        m_host.Log(QStringLiteral("    Issue Cnt: ") + cardField(card.IssueDigit));
        m_host.Log(QStringLiteral("    Cust ID  : ") + QString::number(card.CustomerNumber));
        m_host.Log(QStringLiteral("    Line NO  : ") + cardField(card.Line));
        m_host.Log(QStringLiteral("    SUM      : ") + QString::number(card.Sum));
        // The card in the terminal now is this one, and it goes back.
        m_card.CardInTerminal = false;
        m_card.NewCard = false;
        m_host.ShowMessage(QStringLiteral("인쇄할 라인이 없습니다. 새 카드로 교체하세요"),
                           Prompter::Kind::Warning);
        EjectStep();
        break;
    }
    case 'i': Identified(std::get<int>(data)); break;
    case 'j':
        m_host.Log(QStringLiteral("NEW CARD IN"));
        m_cardWait.forget(); // this card is in the terminal now
        if (CheckTerminalId()) {
            // No sale is opened here: the flags only mark the new card, and the next
            // SaleFollowUp() issues it to that sale's customer.
            m_card.NewCard = true;
            m_card.CardInTerminal = true;
            m_host.BringToFront();
        }
        break;
    case 'o': {
        const char status = std::get<char>(data);
        m_host.Log(status == 'W'       ? QStringLiteral("STATUS: COMPLETE")
                       : status == 'X' ? QStringLiteral("STATUS: CAN NOT RECEIVE COMMAND")
                                       : QStringLiteral("STATUS: ") + QLatin1Char(status));
        break;
    }
    case 'q': {
        const auto &input = std::get<Tp3700KeyedInput>(data);
        m_host.Log(
            QStringLiteral("INPUT VALUE: %1Bytes(%2)").arg(input.Length).arg(fromCp949(input.Text.left(15))));
        break;
    }
    case 'r': CardRead(std::get<Tp3700CardRecord>(data)); break;
    case 's':
        m_host.Log(QStringLiteral("TERMINAL NEED DOWNLOAD DATA"));
        Logged(QStringLiteral("SetInitial"), m_driver->SetInitial(Tp3700Settings{0, 1, 1, Clock::now()}));
        break;
    case 't': {
        m_host.Log(QStringLiteral("CARD ISSUED COMPLETE"));
        const auto &issue = std::get<Tp3700IssueRecord>(data);
        LastCardRecord = Tp3700CardRecord{1, issue.IssueDigit, issue.CustomerNumber, 6, issue.Sum};
        // exchange() empties m_issuedAt as it reads it, so one completed issue prints the sale
        // once. The card stays in for that print and is ejected by the 'u' result.
        if (const std::optional<SaleResult> sale = std::exchange(m_issuedAt, std::nullopt))
            PrintSaleLine(*sale);
        else
            EjectStep();
        break;
    }
    case 'u': {
        m_host.Log(QStringLiteral("NORMAL CARD PRINT COMPLETE"));
        const auto &print = std::get<Tp3700PrintRecord>(data);
        LastCardRecord.Line = print.Line;
        LastCardRecord.Sum = print.Sum;
        EjectStep();
        break;
    }
    default: {
        const int value = std::holds_alternative<int>(data) ? std::get<int>(data)
            : std::holds_alternative<char>(data)            ? int(std::get<char>(data))
                                                            : 0;
        m_host.Log(QStringLiteral("UNKNOWN: %1, %2").arg(int(kind)).arg(value));
        break;
    }
    }
}

void Tp3700Terminal::CardRead(const Tp3700CardRecord &card)
{
    m_host.Log(QStringLiteral("ISSUED CARD IN"));
    m_host.Log(QStringLiteral("        CARD TYPE = ") + cardField(card.CardType));
    m_host.Log(QStringLiteral("        ISSUE CNT = ") + cardField(card.IssueDigit));
    m_host.Log(QStringLiteral("        CUST ID = ") + QString::number(card.CustomerNumber));
    m_host.Log(QStringLiteral("        LINE NO = ") + cardField(card.Line));
    m_host.Log(QStringLiteral("        SUM = ") + QString::number(card.Sum));
    LastCardRecord = card;
    if (!CheckTerminalId())
        return;
    // Nothing of the card is taken before the run is over: the sale window
    // opens after it, or the card is refused on the store as the run left it.
    if (!m_cardWait.holdWhileRunning([this, card] { SellToCard(card); }))
        SellToCard(card);
}

// Accepts the card only if its customer exists and the last digit of the issue count matches: with
// a count of 12, digit 2 is accepted and digit 1 is refused as reissued. An unknown number or a
// store error also refuses the card, each with its own text.
void Tp3700Terminal::SellToCard(const Tp3700CardRecord &card)
{
    m_host.BringToFront();
    m_card.CardInTerminal = true;
    m_card.NewCard = false;
    // The stripe number has lost its leading zeros: 123 becomes "00123" again, the form looked up
    // here and compared with Gono in SaleFollowUp().
    m_card.CardNumber = QString::number(card.CustomerNumber).rightJustified(5, QLatin1Char('0'));
    QString refusal;
    try {
        const std::optional<CardCustomer> customer = FindCardCustomer(m_db, m_card.CardNumber);
        if (customer && customer->IssueCnt % 10 == card.IssueDigit) {
            m_host.SellToCardCustomer(customer->Num);
            return;
        }
        refusal =
            customer ? ReissuedCard : QStringLiteral("고객번호[%1]을 찾을 수 없습니다.").arg(m_card.CardNumber);
    } catch (const StoreError &e) {
        refusal = e.message();
    }
    // The refused card leaves the terminal: no later sale may print on it.
    m_card.CardInTerminal = false;
    m_host.ShowMessage(refusal, Prompter::Kind::Warning);
    EjectStep();
}

// An empty sale ejects the card unprinted. Otherwise a new card is issued to the sale's customer,
// a card whose number equals that customer's Gono gets the sale line, and a missing customer or
// another number leads to a warning and an eject.
void Tp3700Terminal::SaleFollowUp(const std::optional<SaleResult> &sale)
{
    if (!m_card.CardInTerminal)
        return;
    // Copied before the flags are cleared. Clearing them up front means that the paths below, a
    // store error included, leave no card marked as present for the next sale.
    const bool newCard = m_card.NewCard;
    m_card.CardInTerminal = false;
    m_card.NewCard = false;
    if (!m_driver)
        return;
    if (!sale) {
        EjectStep();
        return;
    }
    try {
        const std::optional<CardCustomer> customer = LoadCardCustomer(m_db, sale->customerNum);
        if (customer && newCard) {
            IssueNewCard(*customer, *sale);
        } else if (customer && m_card.CardNumber == customer->Gono) {
            PrintSaleLine(*sale);
        } else {
            m_host.ShowMessage(QStringLiteral("카드번호가 다릅니다."), Prompter::Kind::Warning);
            EjectStep();
        }
    } catch (const StoreError &e) {
        m_host.ShowMessage(e.message(), Prompter::Kind::Error);
        EjectStep();
    }
}

void Tp3700Terminal::IssueNewCard(const CardCustomer &customer, const SaleResult &sale)
{
    // Everything the card needs is checked before the issue count grows, so
    // a card that cannot be issued never makes the customer's card void.
    Tp3700IssueRecord record;
    record.CardMode = 1;
    // Only a forecast for the check: count 9 would become 10 and digit 0. The digit sent to the
    // card is set again from the stored count.
    record.IssueDigit = (customer.IssueCnt + 1) % 10;
    record.Sum = CardSum(customer.BonusJanPay);
    // Gono is text and the stripe takes a number: "00123" becomes 123, while an empty text, a
    // letter or more than 9 digits gives no number and is reported as CustomerIdRange.
    const auto number = tp3700::DigitsValue(customer.Gono.toLatin1());
    record.CustomerNumber = number.value_or(0);
    const int check = number ? m_driver->IssueCheck(record) : int(TDumyClass::CustomerIdRange);
    if (check != TDumyClass::Ok) {
        Logged(QStringLiteral("IssueCard"), check);
        EjectStep();
        return;
    }
    // Loaded before the count is raised, so that a store error here leaves the customer's present
    // card valid.
    const QString title = LoadShopSetup(m_db).Title;
    const int issueCount = IncrementIssueCount(m_db, customer.Num);
    record.IssueDigit = issueCount % 10;
    record.Lines = tp3700::IssueLines(record.CustomerNumber, issueCount, customer.gName, title);
    // Kept for the 't' result, because the sale line is printed only after the terminal reports
    // the issue complete.
    m_issuedAt = sale;
    const int issued = m_driver->IssueCard(record);
    Logged(QStringLiteral("IssueCard"), issued);
    if (issued == TDumyClass::Ok)
        TerminalOperation = Operation::Issuing;
}

// Serves both a known card, from SaleFollowUp(), and one just issued, from the 't' result.
// Customer and sale are read from the store again, so the line shows the balance stored at that
// moment.
void Tp3700Terminal::PrintSaleLine(const SaleResult &applied)
{
    std::optional<CardCustomer> customer;
    std::optional<CardSale> sale;
    try {
        customer = LoadCardCustomer(m_db, applied.customerNum);
        if (customer)
            sale = LoadCardSale(m_db, applied.saleNum);
    } catch (const StoreError &e) {
        m_host.ShowMessage(e.message(), Prompter::Kind::Error);
    }
    // Covers a missing customer, a missing sale and a store error alike. Past this point customer
    // is set too, because the sale is loaded only when the customer was found.
    if (!sale) {
        EjectStep();
        return;
    }
    // The last used line goes in, and PrintCard() advances it in m_print by 2: 8 is sent as 10.
    m_print.Line = LastCardRecord.Line;
    m_print.Sum = CardSum(customer->BonusJanPay);
    m_print.Text = tp3700::SaleLineText(sale->GDate, sale->OutPay, sale->bPoint, customer->BonusJanPay);
    const int printing = m_driver->PrintCard(m_print);
    Logged(QStringLiteral("PrintCard"), printing);
    TerminalOperation = printing == TDumyClass::Ok ? Operation::Printing : Operation::Idle;
}

void Tp3700Terminal::Identified(int number)
{
    const QString digits = QString::number(number).rightJustified(5, QLatin1Char('0'));
    // The number is read as five digits: 1001 becomes "01001", whose last three, "001", give
    // TerminalId 1, the value CheckTerminalId() accepts.
    TerminalId = digits.mid(2, 3).toInt();
    m_host.Log(QStringLiteral("USER ID: TERMINAL ID(%1), DOWNLOAD ID(%2)").arg(digits.left(2), digits.mid(2, 3)));
    // The terminal needs a moment before it takes the display text. The
    // window goes on meanwhile; results arriving in the pause wait for it.
    m_pausing = true;
    QTimer::singleShot(IdentificationPauseMs, this, &Tp3700Terminal::AfterIdentification);
}

void Tp3700Terminal::AfterIdentification()
{
    Logged(QStringLiteral("ShowLCD"),
           m_driver->ShowLCD(TextToJohab(toCp949(QStringLiteral("  판매자 전화"))),
                             toCp949(QLatin1Char(' ') + ReadSellerInfo().Tel)));
    // Cleared before Drain(), whose loop would otherwise stop at once.
    m_pausing = false;
    Drain();
}

void Tp3700Terminal::Drain()
{
    // Another pause may start among the held results, or one of them may open
    // the sale window: later results keep queuing behind the rest.
    if (m_draining)
        return;
    m_draining = true;
    // m_pausing is tested on each turn because a held 'i' result starts a new pause; the rest then
    // waits for the next AfterIdentification().
    while (!m_held.isEmpty() && !m_pausing) {
        // Taken out of the queue as a copy first, since results may be added to m_held while this
        // one is handled.
        const auto [kind, data] = m_held.dequeue();
        Handle(kind, data);
    }
    m_draining = false;
}

} // namespace kivotra
