#pragma once

#include "devices/CardCustomer.h"
#include "devices/CardTerminal.h"
#include "devices/CardWait.h"

#include <QByteArray>
#include <QObject>
#include <QSqlDatabase>
#include <QTimer>
#include <chrono>
#include <deque>
#include <optional>

namespace kivotra {

struct CardState;
class DeviceHost;
class SerialLine;
class StoreError;

// The KB101S rewritable-card terminal on the main window's ApdComPort3: it
// waits for a card ("C14", asked again a second after every "no card yet"),
// reports it, gets the stripe written and the sale printed after a sale, and
// gives the card back ("C20").
//
// A card reported while a long operation runs waits in the terminal, looked
// at again every second, and gets its sale once the run is over.
//
// The terminal is asked again only a second after it said "no card yet" or
// took a card back. That second passes on a timer, the window staying live;
// whatever arrives for the terminal meanwhile (replies, the buttons, the sale
// follow-up) is held and handled in order once the second's "C14" has gone
// out, as if the program had been busy for that second.
class Kb101sTerminal : public QObject, public CardTerminal {
    Q_OBJECT
public:
    Kb101sTerminal(SerialLine &line, CardState &card, DeviceHost &host, QSqlDatabase db,
                   std::chrono::milliseconds wait = std::chrono::seconds(1), QObject *parent = nullptr);

    void Start(int portNumber) override;
    void ReadButton() override;
    void EjectButton() override;
    void SaleFollowUp(const std::optional<SaleResult> &sale) override;

    enum class Operation {
        WaitingForCard = 0,
        Issuing = 1,      // a new card: stripe written, header and sale being printed
        CardReported = 2, // "C10" sent
        GivingBack = 3,
        AddingSale = 4, // a known card: stripe written, the sale line being printed
    };
    // What the next positive reply of a card being written prints: a new
    // card's five header rows, the sale line, then the card goes back.
    enum class Step { MemberNumber = 1, MemberName, Title, Separator, ColumnHeader, SaleLine, GiveBack };
    Operation TerminalOperation = Operation::WaitingForCard;
    Step PrintStep = Step::MemberNumber;

    // The second between two questions, running while the terminal waits.
    const QTimer &waitTimer() const { return m_wait; }

    // Replies longer than this are noise: dropped up to the next STX.
    static constexpr qsizetype MaxReply = 128;
    // Replies held while busy, beyond which the newest are dropped.
    static constexpr std::size_t MaxHeldReplies = 32;

private:
    enum class Input { Reply, Start, Read, Eject, FollowUp, HeldCard };
    struct Held {
        Input input;
        QByteArray reply;
        std::optional<SaleResult> sale; // of a follow-up
    };

    void bytesReceived();
    void submit(Held held);
    void runHeld();
    void handle(const Held &held);

    void handleReply(const QByteArray &reply);
    void negativeReply(const QByteArray &body);
    void waitingForCard(const QByteArray &reply, const QByteArray &body);
    bool busy() const;
    void start();
    void cardReported();
    void printNext();
    void cardTakenBack();
    void followUp(const std::optional<SaleResult> &sale);

    void waitThenAskForCard();
    void askForCard();
    void giveBack(Operation operation, bool logged);
    void refuse(const QString &message);
    void storeFailed(const StoreError &error);
    std::optional<CardCustomer> saleCustomer() const;
    void giveBackUnprinted();
    void send(const QByteArray &frame, bool logged = true);

    SerialLine &m_line;
    CardState &m_card;
    DeviceHost &m_host;
    QSqlDatabase m_db;
    QTimer m_wait;
    // A reported card waiting for a long operation to end; whatever arrives
    // meanwhile is held behind it.
    CardWait m_cardWait;

    QByteArray m_received; // the reply being collected, from its STX
    bool m_inReply = false;
    QByteArray m_cardData; // the stripe of the card reported last
    // The sale being written on the card; it is printed for its customer
    // even when the operator moves on in the list meanwhile.
    std::optional<SaleResult> m_sale;
    bool m_started = false; // the start frame was the last frame sent

    std::deque<Held> m_held;
    bool m_running = false; // a handler is on the stack (perhaps inside the sale window)
};

} // namespace kivotra
