#include "devices/Tw2000Terminal.h"

#include "devices/CardCustomer.h"
#include "devices/CardState.h"
#include "devices/DeviceHost.h"
#include "devices/SerialLine.h"
#include "devices/TerminalFrames.h"
#include "devices/Tw2000Frames.h"
#include "foundation/LongOperation.h"
#include "store/ShopSetup.h"
#include "store/StoreError.h"
#include "text/Cp949.h"

#include <QTimer>

namespace kivotra {

namespace {

using Operation = Tw2000Terminal::Operation;
using Step = Tw2000Terminal::Step;

QTimer *pollTimer(QObject *parent, const char *name)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(1000);
    return timer;
}

} // namespace

Tw2000Terminal::Tw2000Terminal(SerialLine &line, CardState &card, DeviceHost &host, QSqlDatabase db,
                               QObject *parent)
    : QObject(parent), Timer1(pollTimer(this, "Timer1")), Timer2(pollTimer(this, "Timer2")), m_line(line),
      m_card(card), m_host(host), m_db(db)
{
    connect(Timer1, &QTimer::timeout, this, &Tw2000Terminal::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &Tw2000Terminal::Timer2Timer);
    // From the event loop, not inside the port's own notification: reading a
    // card may open the sale window, and the port must go on reporting.
    connect(&m_line, &SerialLine::bytesReceived, this, &Tw2000Terminal::ApdComPort1TriggerAvail,
            Qt::QueuedConnection);
}

void Tw2000Terminal::Start(int)
{
    // An activation that comes while the card is written would have the
    // write's reply taken as the start's, and the card read again for a
    // second sale.
    if (TerminalOperation == Operation::WritingAndPrinting)
        return;
    Timer1->start();
    TerminalOperation = Operation::Idle;
    Command(tw2000::StartCommand);
    m_started = true;
}

void Tw2000Terminal::ReadButton()
{
    m_readAccumulator.clear();
    TerminalOperation = Operation::Idle;
    Timer1->start();
    Command(tw2000::StartCommand);
}

void Tw2000Terminal::EjectButton()
{
    m_readAccumulator.clear();
    TerminalOperation = Operation::Idle;
    Command(tw2000::Reset);
}

void Tw2000Terminal::Timer1Timer()
{
    // A read now would cut into the writing and printing.
    if (!m_line.isOpen() || !m_line.dsr() || TerminalOperation == Operation::WritingAndPrinting
        || !m_host.IsActiveForm() || LongOperationRunning())
        return;
    Timer1->stop();
    Timer2->start();
    TerminalOperation = Operation::Reading;
    Command(tw2000::ReadStripe);
}

void Tw2000Terminal::Timer2Timer()
{
    if (m_line.dsr())
        return;
    Timer1->start();
    Timer2->stop();
}

void Tw2000Terminal::Command(const char *command, const QByteArray &params)
{
    m_linkState = 1;
    m_started = false;
    m_line.write(tw2000::Frame(command, params));
}

void Tw2000Terminal::ApdComPort1TriggerAvail()
{
    const QByteArray bytes = m_line.read();
    for (const char b : bytes)
        Take(b);
    if (!m_inputComplete)
        return;
    // Marked first, and handled from a copy: the handling may open the sale
    // window or a message, whose event loop brings the next bytes in.
    m_inputComplete = false;
    const QByteArray input = m_buffer;
    Handle(input);
}

void Tw2000Terminal::Take(char byte)
{
    // The byte after ETX is the block check, whatever its value.
    if (m_etxSeen) {
        m_etxSeen = false;
        m_inputComplete = Append(byte);
    } else if (byte == ctl::ACK) {
        m_buffer = QByteArray(1, ctl::ACK);
        m_inputComplete = true;
    } else if (byte == ctl::STX) {
        m_buffer = QByteArray(1, ctl::STX);
        m_inputComplete = false;
        return;
    } else if (byte == ctl::ETX) {
        m_etxSeen = Append(byte);
        return;
    } else {
        Append(byte);
        return;
    }
    if (m_inputComplete)
        m_host.Log(FrameLogText(m_buffer));
}

bool Tw2000Terminal::Append(char byte)
{
    // An overlong input never completes; the next STX or ACK starts afresh.
    if (m_buffer.size() >= ReceiveCapacity)
        return false;
    m_buffer += byte;
    return true;
}

void Tw2000Terminal::Handle(const QByteArray &input)
{
    if (m_linkState == 1) {
        if (input.size() == 1 && input[0] == ctl::ACK) {
            m_linkState = 2;
            m_line.write(QByteArray(1, ctl::ENQ));
        } else {
            ErrorReply(input);
        }
        return;
    }
    const char letter = input.size() > 1 ? input[1] : '\0';
    if (letter == 'N') {
        ErrorReply(input);
    } else if (letter == 'P') {
        switch (TerminalOperation) {
        case Operation::Idle: m_linkState = 1; break;
        case Operation::Reading: EvaluateRead(input); break;
        case Operation::WritingAndPrinting: NextPrintLine(); break;
        }
    }
}

void Tw2000Terminal::ErrorReply(const QByteArray &input)
{
    TerminalOperation = Operation::Idle;
    // Reset before the message: its box keeps the event loop running, and
    // the link must be in a known state meanwhile.
    Command(tw2000::Reset);
    m_host.ShowMessage(tw2000::ErrorMessage(tw2000::ErrorCode(input)), Prompter::Kind::Error);
}

void Tw2000Terminal::GiveCardBack(const QString &message)
{
    // The card's transaction ends here: a sale made meanwhile has no card
    // to go on.
    m_card.CardInTerminal = false;
    m_card.NewCard = false;
    TerminalOperation = Operation::Idle;
    Command(tw2000::GiveBack);
    if (!message.isEmpty())
        m_host.ShowMessage(message, Prompter::Kind::Information);
}

void Tw2000Terminal::EvaluateRead(const QByteArray &input)
{
    m_readAccumulator += input.left(AccumulatorCapacity - m_readAccumulator.size());
    if (input.size() < 2 || input[input.size() - 2] != ctl::ETX)
        return;
    const tw2000::StripeRead stripe = tw2000::ParseStripe(std::exchange(m_readAccumulator, {}));
    switch (stripe.kind) {
    case tw2000::StripeRead::Kind::Blank:
        // Issued to the customer of the next sale.
        TerminalOperation = Operation::Idle;
        PrintStep = Step::MemberNumber;
        m_card.NewCard = true;
        m_card.CardInTerminal = true;
        return;
    case tw2000::StripeRead::Kind::Damaged: GiveCardBack(tw2000::ErrorMessage("11")); return;
    case tw2000::StripeRead::Kind::InUse: break;
    }
    // The run holds the store: the card stays in, for the poll to read it
    // again once the run is over.
    if (LongOperationRunning()) {
        TerminalOperation = Operation::Idle;
        Timer2->stop();
        Timer1->start();
        return;
    }

    m_card.CardNumber = stripe.cardNumber;
    m_card.CardIssueCount = stripe.issueCount;
    m_card.CardRow = stripe.lastRow + 1;
    std::optional<CardCustomer> customer;
    try {
        customer = FindCardCustomer(m_db, m_card.CardNumber);
    } catch (const StoreError &e) {
        GiveCardBack(e.message());
        return;
    }
    if (!customer) {
        // An unknown number: issued anew to the customer of the next sale.
        TerminalOperation = Operation::Idle;
        PrintStep = Step::MemberNumber;
        m_card.NewCard = true;
        m_card.CardInTerminal = true;
    } else if (m_card.CardRow > tw2000::LastRow) {
        GiveCardBack(QStringLiteral("새로운 카드를 삽입 하세요."));
    } else if (customer->IssueCnt > m_card.CardIssueCount) {
        GiveCardBack(QStringLiteral("재 발급되어 사용이 중지된 카드입니다."));
    } else {
        TerminalOperation = Operation::Idle;
        m_card.CardInTerminal = true;
        PrintStep = Step::SaleLine;
        m_card.NewCard = false;
        // Last: the sale window runs inside, and the follow-up after it.
        m_host.SellToCardCustomer(customer->Num);
    }
}

void Tw2000Terminal::SaleFollowUp(const std::optional<SaleResult> &sale)
{
    if (!m_card.CardInTerminal)
        return;
    if (!m_started)
        Start(0);
    if (!sale) {
        GiveCardBack({});
        return;
    }
    std::optional<CardCustomer> customer;
    try {
        customer = LoadCardCustomer(m_db, sale->customerNum);
    } catch (const StoreError &e) {
        GiveCardBack(e.message());
        return;
    }

    if (m_card.NewCard && customer) {
        if (!FitsCardStripe(customer->Gono)) {
            GiveCardBack(CardNumberSizeMessage);
            return;
        }
        int issueCount = 0;
        try {
            issueCount = IncrementIssueCount(m_db, customer->Num);
        } catch (const StoreError &e) {
            GiveCardBack(e.message());
            return;
        }
        m_sale = sale;
        TerminalOperation = Operation::WritingAndPrinting;
        m_card.CardRow = tw2000::FirstSaleRow;
        m_card.CardNumber = customer->Gono;
        Command(tw2000::WriteStripe, tw2000::StripeParams(m_card.CardNumber, issueCount, m_card.CardRow));
    } else if (!m_card.NewCard && customer && m_card.CardNumber == customer->Gono) {
        m_sale = sale;
        TerminalOperation = Operation::WritingAndPrinting;
        Command(tw2000::WriteStripe, tw2000::StripeParams(m_card.CardNumber, customer->IssueCnt, m_card.CardRow));
    } else {
        GiveCardBack(QStringLiteral("카드번호가 다릅니다."));
    }
}

void Tw2000Terminal::NextPrintLine()
{
    m_linkState = 1;
    if (!m_card.NewCard)
        PrintStep = Step::SaleLine;
    std::optional<CardCustomer> customer;
    std::optional<CardSale> sale;
    QString title;
    try {
        customer = LoadCardCustomer(m_db, m_sale->customerNum);
        if (customer && PrintStep == Step::SaleLine)
            sale = LoadCardSale(m_db, m_sale->saleNum);
        title = LoadShopSetup(m_db).Title;
    } catch (const StoreError &e) {
        GiveCardBack(e.message());
        return;
    }
    // The customer or the sale was deleted meanwhile: nothing true to print.
    if (!customer || (PrintStep == Step::SaleLine && !sale)) {
        GiveCardBack({});
        return;
    }
    m_card.CardNumber = customer->Gono;
    m_card.CardIssueCount = customer->IssueCnt;

    const char *command = tw2000::PrintHeader;
    QByteArray line;
    switch (PrintStep) {
    case Step::MemberNumber: line = tw2000::MemberNumberLine(m_card.CardNumber, m_card.CardIssueCount); break;
    case Step::MemberName: line = tw2000::MemberNameLine(customer->gName); break;
    case Step::Title: line = tw2000::TitleLine(title); break;
    case Step::Separator: line = tw2000::SeparatorLine(); break;
    case Step::ColumnHeader: line = tw2000::ColumnHeaderLine(); break;
    case Step::SaleLine:
        // The sale line ends the card's transaction; the terminal's reply to
        // it only brings the link back to rest.
        m_card.NewCard = false;
        m_card.CardInTerminal = false;
        TerminalOperation = Operation::Idle;
        command = tw2000::PrintSale;
        line = tw2000::SaleLine(m_card.CardRow, *sale, customer->BonusJanPay);
        Command(command, line);
        return;
    }
    PrintStep = Step(int(PrintStep) + 1);
    Command(command, line);
}

} // namespace kivotra
