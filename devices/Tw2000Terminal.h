#pragma once

#include "devices/CardTerminal.h"

#include <QByteArray>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class QTimer;

namespace kivotra {

struct CardState;
class DeviceHost;
class SerialLine;

// The TW2000/ZP2000 rewritable-card terminal on the main window's first
// terminal port: it notices a card by the DSR line, reads its stripe, and
// after a sale writes the stripe and prints the sale (with a header on a newly
// issued card), or gives the card back.
//
// Every command goes out as a frame the terminal acknowledges with ACK; an ENQ
// then fetches the terminal's reply frame, "P" or "N". Received bytes and the
// poll timers' ticks are handled as they come, on the window's thread; nothing
// here waits for the terminal.
class Tw2000Terminal final : public QObject, public CardTerminal {
    Q_OBJECT
public:
    // The line is the terminal's port, opened by the main window; the card
    // state is the main window's.
    Tw2000Terminal(SerialLine &line, CardState &card, DeviceHost &host, QSqlDatabase db,
                   QObject *parent = nullptr);

    void Start(int portNumber) override;
    void ReadButton() override;
    void EjectButton() override;
    void SaleFollowUp(const std::optional<SaleResult> &sale) override;

    enum class Operation { Idle = 0, Reading = 4, WritingAndPrinting = 5 };
    // What the next positive reply of a card being written prints: a new
    // card's five header rows, then the sale line.
    enum class Step { MemberNumber = 1, MemberName, Title, Separator, ColumnHeader, SaleLine };
    Operation TerminalOperation = Operation::Idle;
    Step PrintStep = Step::MemberNumber;

    // The card-presence poll, each once a second: Timer1 waits for a card to
    // come in, Timer2 for it to be taken out. Timer1 does nothing while a
    // window of the program is open over the main window: a card read then
    // would open a second sale window or cut into the one open. Nor while a
    // long operation runs: it holds the store in its transaction, and the
    // card waits in the terminal until the run is over. A read the terminal
    // answers during a run is left to the poll, which reads the card again
    // after it.
    QTimer *const Timer1;
    QTimer *const Timer2;
    void Timer1Timer();
    void Timer2Timer();

    // The port announced received bytes.
    void ApdComPort1TriggerAvail();

    // 1: a command was sent and its ACK is awaited; 2: ENQ was sent and the
    // reply frame is awaited.
    int LinkState() const { return m_linkState; }
    // The read reply collected so far.
    const QByteArray &ReadAccumulator() const { return m_readAccumulator; }
    const QByteArray &ReceiveBuffer() const { return m_buffer; }

    // Nothing the terminal sends is longer than a few dozen bytes: line
    // noise beyond these is dropped.
    static constexpr int ReceiveCapacity = 256;
    static constexpr int AccumulatorCapacity = 512;

private:
    void Take(char byte);
    bool Append(char byte);
    void Handle(const QByteArray &input);
    void Command(const char *command, const QByteArray &params = {});
    void ErrorReply(const QByteArray &input);
    void EvaluateRead(const QByteArray &input);
    void NextPrintLine();
    void GiveCardBack(const QString &message);

    SerialLine &m_line;
    CardState &m_card;
    DeviceHost &m_host;
    QSqlDatabase m_db;

    int m_linkState = 1;
    QByteArray m_readAccumulator;
    QByteArray m_buffer; // the input being received
    bool m_inputComplete = false;
    bool m_etxSeen = false; // the next byte is the block check
    // The sale being written and printed, for its customer.
    std::optional<SaleResult> m_sale;
    bool m_started = false; // the start command was the last command sent
};

} // namespace kivotra
