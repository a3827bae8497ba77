#pragma once

#include "devices/CallerIdProtocol.h"
#include "devices/CardReaderProtocol.h"
#include "devices/CardState.h"
#include "devices/DeviceConfig.h"
#include "sales/SaleEntry.h"

#include <QObject>
#include <QSet>
#include <QSqlDatabase>

namespace kivotra {

class CardTerminal;
class DeviceHost;
class Kb101sTerminal;
class SerialLine;
class Tp3700Terminal;
class Tw2000Terminal;

// The main window's device connections: its four serial ports, the card
// number readers, the caller-ID box and the three families of card terminals.
// The main window creates it once and calls ConfigureDevices at every
// activation, the buttons' and the sale follow-up's dispatchers, and
// CloseDevices when it closes.
class MainWindowDevices : public QObject {
    Q_OBJECT
public:
    MainWindowDevices(DeviceHost &host, QSqlDatabase db, QObject *parent = nullptr);
    ~MainWindowDevices() override;

    // The ports, each at 9600 baud and closed until configured:
    SerialLine *const ApdComPort1; // TW2000/ZP2000 terminal
    SerialLine *const ApdComPort2; // card-number reader
    SerialLine *const ApdComPort3; // KB101S terminal
    SerialLine *const ApdComPort4; // caller-ID box

    // The card in the terminal, shared by the terminal families (one is in
    // use at a time).
    CardState Card;

    // Reads the Setup record and opens what it names. Safe to repeat: a port
    // open with the same name and settings stays undisturbed, and a message
    // is shown once for as long as the settings stay the same (the window
    // activates again when a message box closes).
    void ConfigureDevices();
    void ConfigureDevices(const DeviceSetup &setup);
    const DeviceSetup &Setup() const { return m_setup; }

    // Dispatched to the configured terminal; nothing for other readers.
    void btnReadClick();
    void btninitClick();
    // After the sale window closed, with the sale it stored (none when cancelled).
    void SaleFollowUp(const std::optional<SaleResult> &sale);

    // The window is closing: the reader and terminal ports close, the KB101S
    // after its closing frame, then the caller-ID port.
    void CloseDevices();

private:
    void ApdComPort2TriggerAvail();
    void ApdComPort4TriggerAvail();
    void CardNumberRead(const QString &number);
    void CallerIdMessage(const CallerIdProtocol::Message &message);
    bool OpenPort(SerialLine &line, int portNumber, const LineSettings &settings);
    void StartTerminal(CardDevice device, int port);
    void ShowOnce(const QString &text, bool error);
    CardTerminal *TerminalOf(CardDevice device) const; // none for other devices
    CardTerminal *ConfiguredTerminal() const;

    DeviceHost &m_host;
    QSqlDatabase m_db;
    DeviceSetup m_setup;
    Tw2000Terminal *const m_tw2000; // on ApdComPort1
    Kb101sTerminal *const m_kb101s; // on ApdComPort3
    Tp3700Terminal *const m_tp3700; // its driver opens a port of its own
    CallerIdProtocol m_callerId;
    QSet<QString> m_shown; // messages shown since the settings last changed
};

} // namespace kivotra
