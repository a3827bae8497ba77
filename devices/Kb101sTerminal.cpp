/*
 * Runs the conversation with the rewritable-card terminal: it waits for a card, checks its stripe
 * against the store, hands the customer to the host for a sale, then has the card written, printed
 * and given back. Replies, button presses, starts and sale follow-ups become inputs of one queue,
 * which runHeld handles one at a time and which pauses during the wait between questions or while
 * a card is held for a long operation. TerminalOperation decides what a positive reply means, and
 * PrintStep what the next reply during writing prints.
 */
#include "devices/Kb101sTerminal.h"

#include "devices/CardCustomer.h"
#include "devices/CardState.h"
#include "devices/DeviceHost.h"
#include "devices/Kb101sFrames.h"
#include "devices/SerialLine.h"
#include "devices/TerminalFrames.h"
#include "foundation/Logging.h"
#include "store/ShopSetup.h"
#include "store/StoreError.h"
#include "text/Cp949.h"

#include <algorithm>
#include <utility>

namespace kivotra {

using namespace kb101s;

namespace {

// The card's print rows: five header rows, then sales on 05 to 25.
constexpr int FirstSaleRow = 5;
// CardRow is the row about to be printed, so 25 is still accepted and 26 is refused.
constexpr int FullRow = 26;

const QString UnregisteredCard = QStringLiteral("고객이 등록되어 있지 않은 카드입니다.");

// True for an empty array too; cardReported tests the stripe's length before relying on it.
bool isDigits(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Clears a flag on every way out of a scope.
class Running {
public:
    // The flag must be clear beforehand: the destructor sets it to false rather than to its
    // earlier value, so a nested use on the same flag would clear it too early.
    explicit Running(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Running() { m_flag = false; }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    bool &m_flag;
};

} // namespace

Kb101sTerminal::Kb101sTerminal(SerialLine &line, CardState &card, DeviceHost &host, QSqlDatabase db,
                               std::chrono::milliseconds wait, QObject *parent)
    : QObject(parent), m_line(line), m_card(card), m_host(host), m_db(db), m_cardWait(host, wait)
{
    m_wait.setSingleShot(true);
    m_wait.setInterval(wait);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        // The question goes out first, so held inputs are handled in the WaitingForCard state. A
        // single-shot timer is already inactive when it fires, so runHeld is not stopped by it.
        askForCard();
        runHeld();
    });
    // From the event loop, never inside the port's own notification: a card
    // may open the sale window, and the port must go on reporting meanwhile.
    connect(&line, &SerialLine::bytesReceived, this, &Kb101sTerminal::bytesReceived, Qt::QueuedConnection);
}

void Kb101sTerminal::Start(int)
{
    submit({Input::Start, {}});
}

void Kb101sTerminal::ReadButton()
{
    submit({Input::Read, {}});
}

void Kb101sTerminal::EjectButton()
{
    submit({Input::Eject, {}});
}

void Kb101sTerminal::SaleFollowUp(const std::optional<SaleResult> &sale)
{
    submit({Input::FollowUp, {}, sale});
}

void Kb101sTerminal::bytesReceived()
{
    QByteArray dropped;
    // A reply may arrive in pieces: m_received and m_inReply carry the unfinished part over to the
    // next call.
    for (const char b : m_line.read()) {
        // An STX starts a new reply even inside an unfinished one, whose bytes are then counted as
        // dropped.
        if (b == ctl::STX) {
            if (m_inReply)
                dropped += m_received;
            m_received = QByteArray(1, b);
            m_inReply = true;
        } else if (!m_inReply) {
            dropped += b; // outside a reply
        } else if (m_received.size() >= MaxReply) {
            // The longest accepted reply is 128 bytes including STX and ETX. One byte more drops
            // the whole reply, and what follows is skipped up to the next STX.
            dropped += m_received + b;
            m_received.clear();
            m_inReply = false;
        } else {
            m_received += b;
            if (b == ctl::ETX) {
                m_inReply = false;
                // The reply is moved out before submit, because a handler may open a window whose
                // event loop calls this function again.
                submit({Input::Reply, std::exchange(m_received, {})});
            }
        }
    }
    if (!dropped.isEmpty())
        qCInfo(lcDevices).noquote() << "KB101S: dropped" << dropped.size()
                                    << "bytes outside a reply:" << dropped.left(64).toHex(' ');
}

void Kb101sTerminal::submit(Held held)
{
    const auto heldReplies =
        std::count_if(m_held.begin(), m_held.end(), [](const Held &h) { return h.input == Input::Reply; });
    // Only replies are limited; a button press, a start or a follow-up is queued however many
    // replies are waiting.
    if (held.input == Input::Reply && std::size_t(heldReplies) >= MaxHeldReplies)
        return;
    m_held.push_back(std::move(held));
    runHeld();
}

void Kb101sTerminal::runHeld()
{
    // A handler further up the stack (a message box or the sale window is
    // open) takes what arrived once it is done.
    if (m_running)
        return;
    Running running(m_running);
    // The conditions are tested again after each input, since a handler may itself start the wait
    // or put its card on hold; the rest of the queue then stays until the timer or the card wait
    // calls back.
    while (!m_wait.isActive() && !m_cardWait.holding() && !m_held.empty()) {
        const Held held = std::move(m_held.front());
        m_held.pop_front();
        handle(held);
    }
}

void Kb101sTerminal::handle(const Held &held)
{
    switch (held.input) {
    case Input::Reply: handleReply(held.reply); break;
    case Input::Start:
        if (!busy())
            start();
        break;
    // The terminal is not asked for a card while an accepted one is inside, as that would put the
    // state back to WaitingForCard before its sale.
    case Input::Read:
        m_cardData.clear();
        if (!m_card.CardInTerminal)
            askForCard();
        break;
    // CardInTerminal is left as it is here; cardTakenBack clears it when the terminal confirms.
    case Input::Eject:
        m_cardData.clear();
        giveBack(Operation::GivingBack, true);
        break;
    case Input::FollowUp: followUp(held.sale); break;
    case Input::HeldCard:
        if (TerminalOperation == Operation::CardReported)
            cardReported(); // held again while the run goes on
        break;
    }
}

void Kb101sTerminal::handleReply(const QByteArray &reply)
{
    m_host.Log(FrameLogText(reply));
    // STX "P6100" ETX is 7 bytes and leaves the 5 of "P6100". A reply has at least its STX and
    // ETX, so the length cannot become negative.
    const QByteArray body = reply.mid(1, reply.size() - 2); // between STX and ETX
    if (body.startsWith('N')) {
        negativeReply(body);
        return;
    }
    if (!body.startsWith('P'))
        return;
    switch (TerminalOperation) {
    case Operation::WaitingForCard: waitingForCard(reply, body); break;
    case Operation::Issuing:
    case Operation::AddingSale: printNext(); break;
    case Operation::CardReported: cardReported(); break;
    case Operation::GivingBack: cardTakenBack(); break;
    }
}

void Kb101sTerminal::negativeReply(const QByteArray &body)
{
    // The code follows the "N" and two more characters: "N4011" gives "11".
    m_host.ShowMessage(ErrorMessage(body.mid(3, 2)), Prompter::Kind::Error);
    const Operation operation = TerminalOperation;
    // "C20" is sent either way and only the state differs. From WaitingForCard or GivingBack the
    // next positive reply ends in cardTakenBack. From the other states it becomes WaitingForCard,
    // so later positive replies no longer reach printNext.
    giveBack(operation == Operation::WaitingForCard || operation == Operation::GivingBack
                 ? Operation::GivingBack
                 : Operation::WaitingForCard,
             false);
}

void Kb101sTerminal::waitingForCard(const QByteArray &reply, const QByteArray &body)
{
    if (reply == Frame("P6100")) {
        send(AnswerReadyFrame());
        return;
    }
    const QByteArray status = body.mid(1, 4);
    if (status == "1402") {
        waitThenAskForCard();
        return;
    }
    if (status != "3000" && status != "6002")
        return;
    // Only the bare frame counts as blank; "P6002" with data behind it is treated as a card with a
    // stripe.
    if (reply == Frame("P6002")) { // blank
        m_cardData.clear();
        m_card.NewCard = true;
        m_card.CardInTerminal = true;
    } else {
        // The ten characters after the status are kept until the reply to "C10" brings control to
        // cardReported. CardInTerminal is not set yet: a card with a stripe has to pass the checks
        // there first.
        m_cardData = body.mid(5, 10);
        m_card.NewCard = false;
    }
    TerminalOperation = Operation::CardReported;
    send(AnswerCardFrame());
}

void Kb101sTerminal::cardReported()
{
    if (m_card.NewCard)
        return; // it waits to be issued to the customer of the next sale
    // Looked at first once the run is over, before what arrived meanwhile.
    if (m_cardWait.holdWhileRunning([this] {
            m_held.push_front({Input::HeldCard, {}});
            runHeld();
        }))
        return;
    const QByteArray stripe = std::exchange(m_cardData, {});
    // "1", the number, the issue count and the last printed row: a stripe
    // that is short or holds anything but digits in the counts is not one of
    // ours, and no row is guessed for it. Nor is one whose next sale would
    // land on the header rows: ours print sales from row 05 on.
    const QByteArray counts = stripe.mid(6, 4);
    // A last row of 03 would put the next sale on row 4 and is refused; 04 leads to row 5 and
    // passes.
    if (stripe.size() < 10 || !isDigits(counts) || counts.mid(2).toInt() + 1 < FirstSaleRow) {
        refuse(ErrorMessage(DamagedStripeCode));
        return;
    }
    // The stripe "1001230307" gives the number "00123", issue count 3 and last row 7, so the next
    // sale goes on row 8.
    m_card.CardNumber = fromCp949(stripe.mid(1, 5));
    m_card.CardIssueCount = stripe.mid(6, 2).toInt();
    m_card.CardRow = stripe.mid(8, 2).toInt() + 1;
    std::optional<CardCustomer> customer;
    try {
        customer = FindCardCustomer(m_db, m_card.CardNumber);
    } catch (const StoreError &e) {
        storeFailed(e);
        return;
    }
    if (!customer) {
        refuse(UnregisteredCard);
    } else if (m_card.CardRow >= FullRow) {
        refuse(QStringLiteral("새로운 카드를 삽입 하세요."));
    } else if (m_card.CardIssueCount < customer->IssueCnt) {
        refuse(QStringLiteral("재 발급되어 사용이 중지된 카드입니다."));
    } else {
        // Set before the call, which may run the sale window: the follow-up of that sale does
        // nothing unless the flag is set.
        m_card.CardInTerminal = true;
        m_host.SellToCardCustomer(customer->Num);
    }
}

// Each positive reply sends one more frame. After the stripe, a new card takes five header rows,
// the sale line and "C20"; a known card takes only the sale line and "C20". Customer and sale are
// loaded again at each step that needs them, so a deletion in between is noticed.
void Kb101sTerminal::printNext()
{
    try {
        const std::optional<CardCustomer> customer = saleCustomer();
        if (!customer) {
            refuse(UnregisteredCard); // removed while its card was being written
            return;
        }
        m_card.CardNumber = customer->Gono;
        QByteArray frame;
        switch (PrintStep) {
        case Step::MemberNumber:
        case Step::MemberName:
        case Step::Title:
        case Step::Separator:
        case Step::ColumnHeader:
            // The steps count from 1 and the rows from 0: MemberNumber prints row 0 and
            // ColumnHeader row 4.
            frame = PrintHeaderFrame(
                int(PrintStep) - int(Step::MemberNumber),
                {m_card.CardNumber, m_card.CardIssueCount, customer->gName, LoadShopSetup(m_db).Title});
            break;
        case Step::SaleLine:
            if (const std::optional<CardSale> sale = LoadCardSale(m_db, m_sale->saleNum)) {
                frame = PrintSaleFrame(m_card.CardRow, *sale, customer->BonusJanPay);
                break;
            }
            giveBackUnprinted();
            return;
        case Step::GiveBack:
            m_cardData.clear();
            TerminalOperation = Operation::GivingBack;
            send(GiveBackFrame());
            return;
        }
        // Advanced only once the frame could be built; a store error on the way leaves through
        // storeFailed instead.
        PrintStep = Step(int(PrintStep) + 1);
        send(frame);
    } catch (const StoreError &e) {
        storeFailed(e);
    }
}

std::optional<CardCustomer> Kb101sTerminal::saleCustomer() const
{
    return m_sale ? LoadCardCustomer(m_db, m_sale->customerNum) : std::nullopt;
}

void Kb101sTerminal::giveBackUnprinted()
{
    // The sale was deleted while the card was written: nothing true to print.
    m_card.CardInTerminal = false;
    giveBack(Operation::GivingBack, false);
}

void Kb101sTerminal::cardTakenBack()
{
    m_card.CardInTerminal = false;
    waitThenAskForCard();
}

bool Kb101sTerminal::busy() const
{
    // A start while a card is written or given back would cut into it, the
    // terminal's reply landing in the idle state.
    return TerminalOperation == Operation::Issuing || TerminalOperation == Operation::AddingSale
        || TerminalOperation == Operation::GivingBack;
}

void Kb101sTerminal::start()
{
    TerminalOperation = Operation::WaitingForCard;
    send(StartFrame());
    // Must come after send(), which clears the flag for every frame.
    m_started = true;
}

void Kb101sTerminal::followUp(const std::optional<SaleResult> &sale)
{
    if (!m_card.CardInTerminal)
        return;
    if (!m_started && !busy())
        start();
    // Taken and cleared at once, so that the blank mark does not outlast this follow-up, even when
    // the sale was cancelled.
    const bool newCard = std::exchange(m_card.NewCard, false);
    if (!sale) {
        giveBack(Operation::GivingBack, true);
        return;
    }
    // From here the card counts as used: a second follow-up returns at the top instead of writing
    // it again.
    m_card.CardInTerminal = false;
    m_sale = sale;
    PrintStep = newCard ? Step::MemberNumber : Step::SaleLine;
    try {
        const std::optional<CardCustomer> customer = saleCustomer();
        if (newCard && customer) {
            // Refused before the count grows: the customer's older cards stay valid.
            if (!FitsCardStripe(customer->Gono)) {
                refuse(CardNumberSizeMessage);
                return;
            }
            TerminalOperation = Operation::Issuing;
            m_card.CardRow = FirstSaleRow;
            // The count is raised before the stripe is sent because the stripe carries the new
            // value. If it goes from 3 to 4, cardReported refuses the customer's older card with
            // 3.
            m_card.CardIssueCount = IncrementIssueCount(m_db, customer->Num);
            m_card.CardNumber = customer->Gono;
            // The stripe names the row this sale is about to take. Reading the card next time adds
            // 1, so a first sale on row 5 is followed by one on row 6.
            send(WriteStripeFrame(toCp949(m_card.CardNumber), m_card.CardIssueCount, FirstSaleRow));
        } else if (!newCard && customer && m_card.CardNumber == customer->Gono) {
            TerminalOperation = Operation::AddingSale;
            send(WriteStripeFrame(toCp949(m_card.CardNumber), m_card.CardIssueCount, m_card.CardRow));
        } else {
            // Reached when the sale went to another customer than the card's, and also when the
            // sale's customer is no longer found.
            m_host.ShowMessage(QStringLiteral("카드번호가 다릅니다."), Prompter::Kind::Warning);
            giveBack(Operation::GivingBack, false);
        }
    } catch (const StoreError &e) {
        storeFailed(e);
    }
}

void Kb101sTerminal::waitThenAskForCard()
{
    // While this timer runs, runHeld leaves the queue alone, so nothing is handled before the next
    // "C14".
    m_wait.start();
}

void Kb101sTerminal::askForCard()
{
    TerminalOperation = Operation::WaitingForCard;
    send(WaitForCardFrame());
}

void Kb101sTerminal::giveBack(Operation operation, bool logged)
{
    TerminalOperation = operation;
    send(GiveBackFrame(), logged);
}

void Kb101sTerminal::refuse(const QString &message)
{
    // State and "C20" come before the message, so the card is already on its way out while the box
    // is open. The terminal's answer stays queued until this handler is done.
    m_card.CardInTerminal = false;
    giveBack(Operation::GivingBack, false);
    m_host.ShowMessage(message, Prompter::Kind::Warning);
}

void Kb101sTerminal::storeFailed(const StoreError &error)
{
    m_host.ShowMessage(error.message(), Prompter::Kind::Error);
    m_card.CardInTerminal = false;
    giveBack(Operation::GivingBack, false);
}

void Kb101sTerminal::send(const QByteArray &frame, bool logged)
{
    m_line.write(frame);
    // Any frame ends the state in which the start was the last thing sent; followUp relies on this
    // to decide whether a start is still needed.
    m_started = false;
    if (logged)
        m_host.Log(FrameLogText(frame));
}

} // namespace kivotra
