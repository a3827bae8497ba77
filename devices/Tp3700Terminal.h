#pragma once

#include "devices/CardTerminal.h"
#include "devices/CardWait.h"
#include "devices/TP3XXProcess.h"

#include <QObject>
#include <QQueue>
#include <QSqlDatabase>
#include <optional>
#include <utility>

namespace kivotra {

struct CardCustomer;
struct CardState;
class DeviceHost;

// The main window's side of the TP3700: it creates the driver at the first
// configuration and keeps it for the run, reacts to the terminal's results
// (a card in, an issue or print completed, an error), issues a blank card
// to the customer of the next sale and prints each sale on the card. An
// issued card reported while a long operation runs waits in the terminal,
// looked at again every second, and gets its sale once the run is over.
class Tp3700Terminal : public QObject, public CardTerminal {
    Q_OBJECT
public:
    Tp3700Terminal(CardState &card, DeviceHost &host, QSqlDatabase db, QObject *parent = nullptr);
    ~Tp3700Terminal() override;

    // The open sequence on this port: PortOpen, SetInitial, CheckTerminal.
    void Start(int portNumber) override;
    void ReadButton() override;  // CheckTerminal
    void EjectButton() override; // the eject step
    void SaleFollowUp(const std::optional<SaleResult> &sale) override;

    // Issuing and Printing last from the driver call until the terminal
    // reports the card done (or an error, or the eject step).
    enum class Operation { Idle, Issuing, Printing };
    Operation TerminalOperation = Operation::Idle;

    // The driver's results, in the order the terminal sent them.
    void ResultMessage(char kind, const Tp3700Data &data);

    // The terminal passes when it identified itself as terminal 1; otherwise
    // the card is refused with a message and given back.
    bool CheckTerminalId();

    // None until the first configuration.
    TDumyClass *Driver() const { return m_driver; }

    int TerminalId = 0; // 0 until the terminal has identified itself
    Tp3700CardRecord LastCardRecord;

    // The communication log's text of a driver call's result.
    static QString ResultLogText(const QString &call, int result);
    // The message of a terminal error letter.
    static QString ErrorMessage(char letter);

private:
    void Handle(char kind, const Tp3700Data &data);
    void Identified(int number);
    void AfterIdentification();
    void Drain();
    void CardRead(const Tp3700CardRecord &card);
    void SellToCard(const Tp3700CardRecord &card);
    void IssueNewCard(const CardCustomer &customer, const SaleResult &sale);
    void PrintSaleLine(const SaleResult &sale);
    void EjectStep();
    void Logged(const QString &call, int result);

    CardState &m_card;
    DeviceHost &m_host;
    QSqlDatabase m_db;
    TDumyClass *m_driver = nullptr;
    Tp3700PrintRecord m_print;
    // The sale a card was issued at, which the issue's completion prints.
    std::optional<SaleResult> m_issuedAt;
    // Results held while the identification's pause runs, and while the held
    // ones are handled, so they keep their order.
    QQueue<std::pair<char, Tp3700Data>> m_held;
    bool m_pausing = false;
    bool m_draining = false;
    // An issued card reported while a long operation runs.
    CardWait m_cardWait;
};

} // namespace kivotra
