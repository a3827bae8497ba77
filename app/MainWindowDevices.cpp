/*
 * Turns the stored device setup into open serial ports and running card terminals, and turns what
 * arrives on two of those ports into actions of the main window. ConfigureDevices keeps the setup
 * in m_setup, which StartTerminal, the button handlers and the card reader consult afterwards, so
 * it has to be stored before a terminal starts. Bytes from the number reader become a card number
 * and a customer lookup; bytes from the caller-ID box become log lines, a caption and the last
 * caller's number. A StoreError from a lookup ends as a message through the host.
 */
#include "app/MainWindowDevices.h"

#include "customers/CustomerRecords.h"
#include "devices/CallerLookup.h"
#include "devices/CardTerminal.h"
#include "devices/DeviceHost.h"
#include "devices/Kb101sTerminal.h"
#include "devices/QtSerialLine.h"
#include "devices/Tp3700Terminal.h"
#include "devices/Tw2000Terminal.h"
#include "store/StoreError.h"

namespace kivotra {

namespace {

// Sent to the KB101S just before its port closes: STX "C70" ETX.
const QByteArray Kb101sClosingFrame("\x02"
                                    "C70"
                                    "\x03");

SerialLine *newPort(QObject *parent, const char *name)
{
    auto *line = new QtSerialLine(parent);
    line->setObjectName(QLatin1String(name));
    return line;
}

// ReadStart and ReadEnd are left out: a change to them alone takes effect through m_setup but does
// not bring back messages already shown.
bool sameDevices(const DeviceSetup &a, const DeviceSetup &b)
{
    return a.Reader == b.Reader && a.Port == b.Port && a.Cid == b.Cid && a.CidPort == b.CidPort;
}

} // namespace

// Members are built in the order the header declares them, so the ports and Card exist before the
// terminals that are given them.
MainWindowDevices::MainWindowDevices(DeviceHost &host, QSqlDatabase db, QObject *parent)
    : QObject(parent), ApdComPort1(newPort(this, "ApdComPort1")), ApdComPort2(newPort(this, "ApdComPort2")),
      ApdComPort3(newPort(this, "ApdComPort3")), ApdComPort4(newPort(this, "ApdComPort4")), m_host(host), m_db(db),
      m_tw2000(new Tw2000Terminal(*ApdComPort1, Card, host, db, this)),
      m_kb101s(new Kb101sTerminal(*ApdComPort3, Card, host, db, std::chrono::seconds(1), this)),
      m_tp3700(new Tp3700Terminal(Card, host, db, this))
{
    // Handled from the event loop, not inside the port's own notification:
    // a lookup may open the sale window, and the port must go on reporting
    // (and the reader's lines be ignored) while it is open.
    connect(ApdComPort2, &SerialLine::bytesReceived, this, &MainWindowDevices::ApdComPort2TriggerAvail,
            Qt::QueuedConnection);
    connect(ApdComPort4, &SerialLine::bytesReceived, this, &MainWindowDevices::ApdComPort4TriggerAvail,
            Qt::QueuedConnection);
}

// The ports are children of this object and are deleted by ~QObject after this body has run, so
// the KB101S closing frame has to go out here.
MainWindowDevices::~MainWindowDevices()
{
    CloseDevices();
}

void MainWindowDevices::ConfigureDevices()
{
    DeviceSetup setup;
    try {
        setup = LoadDeviceSetup(m_db);
    } catch (const StoreError &e) {
        m_host.ShowMessage(e.message(), Prompter::Kind::Error);
        // m_setup still holds the previous setup, and the ports are left as they were.
        return;
    }
    ConfigureDevices(setup);
}

void MainWindowDevices::ConfigureDevices(const DeviceSetup &setup)
{
    // Compared before m_setup is overwritten below; a changed device or port lets each message
    // appear again.
    if (!sameDevices(setup, m_setup))
        m_shown.clear();
    m_setup = setup;

    const CardDevice device = CardDeviceOf(setup.Reader);
    // Zero means no usable port. A number reader, TW2000 or KB101S is then skipped silently, while
    // a TP3700 or caller-ID box asks the user to correct the setting.
    const int port = PortNumber(setup.Port);
    switch (device) {
    case CardDevice::NumberReader:
        if (port)
            OpenPort(*ApdComPort2, port, CardDeviceLine(setup.Reader));
        break;
    case CardDevice::Tw2000:
    case CardDevice::Kb101s:
        if (port) {
            m_host.EnableTerminalButtons(true);
            StartTerminal(device, port);
        }
        break;
    case CardDevice::Tp3700:
        if (!port) {
            m_host.EnableTerminalButtons(false);
            ShowOnce(QStringLiteral("TP3700 포트 설정을 정확히 하세요"), false);
            return; // and no caller-ID box either
        }
        m_host.EnableTerminalButtons(true);
        StartTerminal(device, port);
        break;
    case CardDevice::Keyboard:
    case CardDevice::None: break;
    }

    if (IsCallerIdBox(setup.Cid)) {
        if (const int cidPort = PortNumber(setup.CidPort)) {
            if (OpenPort(*ApdComPort4, cidPort, CallerIdLine()))
                m_host.EnableFindCidTel();
        } else {
            ShowOnce(QStringLiteral("CID 포트 설정을 정확히 하세요"), false);
        }
    }
}

// The TP3700 gets just the port number, as its driver opens the port. The others need their serial
// line open first, so a failed open leaves the terminal unstarted. For example, a TW2000 on port 3
// opens ApdComPort1 with number 3 and then gets Start(3).
void MainWindowDevices::StartTerminal(CardDevice device, int port)
{
    if (device == CardDevice::Tp3700) {
        m_tp3700->Start(port);
        return;
    }
    if (OpenPort(device == CardDevice::Tw2000 ? *ApdComPort1 : *ApdComPort3, port, CardDeviceLine(m_setup.Reader)))
        TerminalOf(device)->Start(port);
}

bool MainWindowDevices::OpenPort(SerialLine &line, int portNumber, const LineSettings &settings)
{
    if (OpenPortOnce(line, portNumber, settings))
        return true;
    // The program goes on without this device.
    ShowOnce(line.errorText(), true);
    return false;
}

void MainWindowDevices::ShowOnce(const QString &text, bool error)
{
    if (m_shown.contains(text))
        return;
    // Recorded before it is shown: closing the box activates the window and runs ConfigureDevices
    // again, which then finds the text here instead of opening another box.
    m_shown.insert(text);
    m_host.ShowMessage(text, error ? Prompter::Kind::Error : Prompter::Kind::Information);
}

// StartTerminal uses the result without a null test, which holds because it is called just for the
// three terminal devices. The button and sale dispatchers come through ConfiguredTerminal and do
// test it.
CardTerminal *MainWindowDevices::TerminalOf(CardDevice device) const
{
    switch (device) {
    case CardDevice::Tw2000: return m_tw2000;
    case CardDevice::Kb101s: return m_kb101s;
    case CardDevice::Tp3700: return m_tp3700;
    default: return nullptr;
    }
}

CardTerminal *MainWindowDevices::ConfiguredTerminal() const
{
    return TerminalOf(CardDeviceOf(m_setup.Reader));
}

void MainWindowDevices::btnReadClick()
{
    if (CardTerminal *terminal = ConfiguredTerminal())
        terminal->ReadButton();
}

void MainWindowDevices::btninitClick()
{
    if (CardTerminal *terminal = ConfiguredTerminal())
        terminal->EjectButton();
}

void MainWindowDevices::SaleFollowUp(const std::optional<SaleResult> &sale)
{
    if (CardTerminal *terminal = ConfiguredTerminal())
        terminal->SaleFollowUp(sale);
}

void MainWindowDevices::CloseDevices()
{
    ApdComPort2->close();
    ApdComPort1->close();
    // The closing frame needs an open port, so it is written before close and skipped when no
    // KB101S was in use.
    if (ApdComPort3->isOpen()) {
        ApdComPort3->write(Kb101sClosingFrame);
        ApdComPort3->close();
    }
    ApdComPort4->close();
}

void MainWindowDevices::ApdComPort2TriggerAvail()
{
    // The number is taken before CardNumberRead tests for the active window, so a card swiped
    // behind another window is used up and not sold to later.
    if (const std::optional<QString> number =
            TakeReaderLine(m_host.CardNumberBuffer(), ApdComPort2->read(), m_setup.ReadStart, m_setup.ReadEnd))
        CardNumberRead(*number);
}

void MainWindowDevices::CardNumberRead(const QString &number)
{
    // A card swiped while another window (the sale window, a dialog) is in
    // front is ignored.
    if (!m_host.IsActiveForm())
        return;
    m_host.BringToFront();
    try {
        // The sale call sits inside the try as well, so a StoreError that leaves it is reported
        // below like one from the lookup.
        if (const auto num = FindCustomerByGono(m_db, number)) {
            m_host.SellToCardCustomer(*num);
            return;
        }
    } catch (const StoreError &e) {
        m_host.ShowMessage(e.message(), Prompter::Kind::Error);
        return;
    }
    m_host.UnknownCard(number);
}

void MainWindowDevices::ApdComPort4TriggerAvail()
{
    const QList<CallerIdProtocol::Message> messages = m_callerId.receive(ApdComPort4->read());
    for (const CallerIdProtocol::Message &message : messages)
        CallerIdMessage(message);
}

void MainWindowDevices::CallerIdMessage(const CallerIdProtocol::Message &message)
{
    m_host.Log(message.text);
    // The plain title replaces an earlier caller's, and it stays when the message carries no
    // number or the lookup fails.
    m_host.SetCaption(MainWindowTitle);
    if (message.number.isEmpty())
        return;
    const QString number = CallerNumber(message.number);
    std::optional<Caller> caller;
    try {
        caller = FindCaller(m_db, number);
    } catch (const StoreError &e) {
        m_host.ShowMessage(e.message(), Prompter::Kind::Error);
        return;
    }
    m_host.SetCaption(CallerTitle(number, caller));
    // An unknown caller gives an empty string, which still replaces the previous caller's number.
    // It is handed over before the menu entry is triggered below.
    const QString gono = caller ? caller->Gono : QString();
    m_host.SetLastCallerNumber(gono);
    m_host.Log(QStringLiteral("GONO :") + gono);
    // While another window is in front the list stays; the menu entry can
    // move to the caller later.
    if (m_host.IsActiveForm()) {
        m_host.BringToFront();
        m_host.MenuFindCidTelClick();
    }
}

} // namespace kivotra
