// The device connections end to end: real QSerialPort lines on pseudo-terminal
// pairs, driven by the simulators' devices, against a window standing in for
// the main window.
#include "DeviceMessages.h"
#include "PtyDevice.h"
#include "app/MainWindowDevices.h"
#include "customers/CustomerRecords.h"
#include "devices/CallerLookup.h"
#include "devices/SerialLine.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/TestDeviceHost.h"
#include "support/TestStore.h"
#include "widgets/WidgetModal.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;
using kivotra::tools::PtyDevice;

namespace {

// Builds the four Setup values that choose the devices. The caller-ID pair defaults to "NONE", so
// a test that names only a reader and its port sets up no caller-ID box.
DeviceSetup setupOf(const QString &reader, const QString &port, const QString &cid = "NONE",
                    const QString &cidPort = "NONE")
{
    DeviceSetup s;
    s.Reader = reader;
    s.Port = port;
    s.Cid = cid;
    s.CidPort = cidPort;
    return s;
}

} // namespace

class TstDevices : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // The far ends of COM1 and COM2. received() hands over what the program has written since the
    // last call, so a second call shows just the newer bytes.
    std::unique_ptr<PtyDevice> com1, com2;
    std::unique_ptr<TestDeviceHost> host;
    std::unique_ptr<MainWindowDevices> devices;

    // Dereferences the lookup's result directly, so gono must be a customer that init() stored.
    qint64 num(const QString &gono) { return *FindCustomerByGono(Store(), gono); }

    // Lets the program take what the device sent.
    void settle() { QTest::qWait(50); }

private Q_SLOTS:
    // Builds the fixture from the bottom up: records and port names first, then the window, then
    // the devices that work on both. No port is opened here; each test does that through
    // ConfigureDevices.
    void init()
    {
        store = std::make_unique<TestStore>();
        // The phone columns differ on purpose: 00001 and 00002 can be found by either number,
        // while 00003 has two empty ones, which a call without a usable number must not match.
        const QList<std::array<QString, 4>> customers = {{"00001", "김하나", "02-555-1234", "010-1111-2222"},
                                                         {"00002", "이두리", "031-777-8888", "010-3333-4444"},
                                                         {"00003", "박세찌", "", ""}};
        for (const auto &[gono, name, tel, hp] : customers) {
            QVariantMap values = NewCustomerValues(gono, name, QDate(2026, 1, 1));
            values["Tel1"] = tel;
            values["HP"] = hp;
            InsertRecord(Store(), "Gomast", values);
        }
        com1 = std::make_unique<PtyDevice>();
        com2 = std::make_unique<PtyDevice>();
        // Ties the port names to the pseudo-terminals. COM5 leads to a path with no file behind
        // it, for the test of a port that cannot open, and COM3 gets no entry.
        QVERIFY(IniFile(SettingsFilePath())
                    .writeValues("Ports",
                                 {{"COM1", com1->slavePath()},
                                  {"COM2", com2->slavePath()},
                                  {"COM5", store->folders.file("no-such-tty")}}));
        host = std::make_unique<TestDeviceHost>();
        devices = std::make_unique<MainWindowDevices>(*host, Store());
        host->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
    }
    // Takes the fixture down in the reverse order of its making: the devices work on the host, the
    // store and the pseudo-terminals, so they go before all of these.
    void cleanup()
    {
        // The hooks capture a test's local variables by reference and must not outlive that test.
        installModalHook({});
        devices.reset();
        host.reset();
        com1.reset();
        com2.reset();
        store.reset();
    }

    // The pieces join to ";0000212345" and a carriage return. With ReadStart 2 and ReadEnd 5, five
    // characters are taken from the second one on, the ";" being the first, which gives "00002".
    void readerLineInPiecesSellsToTheCardsCustomer()
    {
        // Called without an argument, ConfigureDevices works from the stored Setup row, so this
        // update has to come first.
        Exec(Store(), "UPDATE Setup SET Reader = 'JST1320', Port = 'COM1', ReadStart = 2, ReadEnd = 5");
        devices->ConfigureDevices();
        QVERIFY(devices->ApdComPort2->isOpen());
        QCOMPARE(com1->lineMode(), QString("8N2"));

        com1->send(";00");
        settle();
        com1->send("0021234");
        settle();
        // Ten characters and the ";" are still not a complete line without the carriage return:
        // the customer's number is already there, yet no sale may open.
        QVERIFY(host->sold.isEmpty());
        com1->send("5\r");
        QTRY_COMPARE(host->sold, QList<qint64>{num("00002")});
        QVERIFY(host->raised > 0);
        // A line that has been taken leaves nothing behind that could run into the next card.
        QVERIFY(host->buffer.text().isEmpty());
        QVERIFY(store->prompter.shown.isEmpty());
    }

    // A number that belongs to no customer goes to registration instead of a sale. Of the ten
    // digits sent, the first five are the card number: "4242400000" offers "42424". The second
    // card shows that one offer does not block the next.
    void unknownCardOffersRegistration()
    {
        devices->ConfigureDevices(setupOf("MST1222", "COM1"));
        QCOMPARE(com1->lineMode(), QString("8N1"));
        com1->send(tools::CardReaderLine("4242400000"));
        QTRY_COMPARE(host->registered, QStringList{"42424"});
        com1->send(tools::CardReaderLine("7777700000"));
        QTRY_COMPARE(host->registered, (QStringList{"42424", "77777"}));
        QVERIFY(store->prompter.shown.isEmpty());
        QVERIFY(host->sold.isEmpty());
    }

    // A reader that sends noise without end: the buffer stays bounded, the
    // noisy line is dropped without a question, and the swipe after it gives
    // its lookup.
    void lineNoiseIsDroppedAndTheNextSwipeCounts()
    {
        devices->ConfigureDevices(setupOf("WMR-100", "COM1"));
        // 4,200 bytes with no line end, to push the buffer against CardBuffer::Capacity.
        com1->send(QByteArray(4'200, '\x7f'));
        settle();
        QVERIFY(host->buffer.text().size() <= CardBuffer::Capacity);
        // This line's end is the first one after the noise, so 00002 is part of the noisy line and
        // is lost with it. That is why the expected sales hold 00001 alone.
        com1->send(tools::CardReaderLine("00002"));
        // A second damaged line, with a control byte among its digits. The literal is in two parts
        // because a hex escape takes every hex digit that follows, and "\x121" would be read as
        // one number.
        com1->send("000\x12"
                   "1\r");
        settle();
        com1->send(tools::CardReaderLine("00001"));
        QTRY_COMPARE(host->sold, QList<qint64>{num("00001")});
        // Neither dropped line may turn into an offer to register an unknown card.
        QCOMPARE(host->registered, QStringList{});
    }

    // Two lines in one read (a double swipe): one sale window, and none
    // after it closes for the second line.
    void doubleSwipeOpensOneSale()
    {
        devices->ConfigureDevices(setupOf("MST1222", "COM1"));
        int opened = 0;
        // Stands in for the sale window with a real modal dialog. The hook waits while the dialog
        // is open, so the event loop runs and the second line gets its chance to open another
        // sale, and then closes it.
        host->saleWindow = [&] {
            QDialog sales(host.get());
            sales.setObjectName("FrmSales");
            installModalHook([&](QDialog &dialog) {
                ++opened;
                settle();
                dialog.accept();
            });
            showModal(sales);
            host->activateWindow();
        };
        // Both lines go out in one write. The second belongs to 00002, so if it were handled the
        // list of sales would show it.
        com1->send(tools::CardReaderLine("0000100000") + tools::CardReaderLine("0000200000"));
        QTRY_COMPARE(opened, 1);
        // The count is already 1 here. The extra wait gives a line kept back during the sale time
        // to show up as a second window.
        QTest::qWait(300);
        QCOMPARE(host->sold, QList<qint64>{num("00001")});
        QCOMPARE(opened, 1);
        QVERIFY(host->buffer.text().isEmpty());
    }

    // A card read behind the open sale window must be thrown away, not kept for later: 00003 is
    // swiped during the sale of 00001 and must not appear in the list of sales at any point.
    void swipeWhileTheSaleWindowIsOpenIsIgnored()
    {
        devices->ConfigureDevices(setupOf("MST1222", "COM1"));
        // Counts the reads on the line, which proves that the ignored swipe did reach the program
        // and was not merely late.
        QSignalSpy received(devices->ApdComPort2, &SerialLine::bytesReceived);
        bool swipedDuringSale = false;
        host->saleWindow = [&] {
            // The later swipe of 00002 also calls this function. Returning here keeps it from
            // opening another dialog, whose hook would swipe 00003 again.
            if (host->sold.size() > 1)
                return;
            QDialog sales(host.get());
            sales.setObjectName("FrmSales");
            installModalHook([&](QDialog &dialog) {
                // The swipe is meant to arrive with the sale window in front, so the dialog has to
                // be active before the card is sent.
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                const int before = received.size();
                com1->send(tools::CardReaderLine("0000300000"));
                QTRY_VERIFY(received.size() > before);
                // The bytes have arrived by now; this leaves time for a sale that should not open.
                settle();
                swipedDuringSale = true;
                dialog.accept();
            });
            showModal(sales);
        };
        com1->send(tools::CardReaderLine("0000100000"));
        QTRY_VERIFY(swipedDuringSale);
        QCOMPARE(host->sold, QList<qint64>{num("00001")});
        // Digits of the ignored card left in the buffer would be put in front of the next card's
        // number.
        QVERIFY(host->buffer.text().isEmpty());

        host->activateWindow(); // as the window manager does when the sale window closes
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        com1->send(tools::CardReaderLine("0000200000"));
        QTRY_COMPARE(host->sold, (QList<qint64>{num("00001"), num("00002")}));
        QVERIFY(store->prompter.shown.isEmpty());
    }

    // Configuration runs at every activation of the main window: an open port
    // with the same settings keeps what it has received.
    void repeatedConfigurationLeavesAnOpenPortAlone()
    {
        const DeviceSetup setup = setupOf("JST1320", "COM1");
        devices->ConfigureDevices(setup);
        bool repeated = false;
        // Configures again from inside the signal that announces the bytes. Closing and reopening
        // the port at this moment would lose them, and 00003 would not be sold. The exchange
        // limits this to the first read.
        connect(devices->ApdComPort2, &SerialLine::bytesReceived, this, [&] {
            if (!std::exchange(repeated, true))
                devices->ConfigureDevices(setup); // before the bytes are taken
        });
        com1->send(tools::CardReaderLine("00003"));
        QTRY_COMPARE(host->sold, QList<qint64>{num("00003")});
        QVERIFY(repeated);
        QVERIFY(store->prompter.shown.isEmpty());

        // Other line settings reopen the port with them.
        devices->ConfigureDevices(setupOf("MST1222", "COM1"));
        // The JST1320 ran with two stop bits and the MST1222 uses one, so the mode on the
        // pseudo-terminal shows whether the port was really reopened.
        QCOMPARE(com1->lineMode(), QString("8N1"));
        QVERIFY(devices->ApdComPort2->isOpen());
    }

    // The reader and the caller-ID box on one port: the second cannot open,
    // its message shows once, and the program goes on with the reader.
    void portConflictAndMissingPort()
    {
        const DeviceSetup clash = setupOf("MST1222", "COM1", "SEEID S1", "COM1");
        devices->ConfigureDevices(clash);
        QCOMPARE(store->prompter.shown.size(), 1);
        // The message starts with the port's name and a fixed sentence; the reason follows after
        // an empty line, and its wording is left open here.
        QVERIFY2(store->prompter.shown[0].startsWith("COM1 포트를 열 수 없습니다.\r\r"),
                 qPrintable(store->prompter.shown[0]));
        QVERIFY(!devices->ApdComPort4->isOpen());
        // The flag for looking up callers stays off when the caller-ID port did not open.
        QVERIFY(!host->findCidTel);
        // The same failing values at the next activation must not bring the message back.
        devices->ConfigureDevices(clash);
        QCOMPARE(store->prompter.shown.size(), 1);
        com1->send(tools::CardReaderLine("00001"));
        QTRY_COMPARE(host->sold, QList<qint64>{num("00001")});

        devices->ConfigureDevices(setupOf("MST1222", "COM5"));
        QCOMPARE(store->prompter.shown.size(), 2);
        QVERIFY(store->prompter.shown[1].startsWith("COM5 포트를 열 수 없습니다.\r\r포트가 없습니다."));
        // The path behind the port name is part of the message, so the operator can see which
        // entry is wrong.
        QVERIFY(store->prompter.shown[1].contains("no-such-tty"));
        devices->ConfigureDevices(setupOf("MST1222", "COM5"));
        QCOMPARE(store->prompter.shown.size(), 2);
        // A line that cannot carry the reader's settings (a pseudo-terminal
        // has no 7-bit even-parity mode) is refused, not opened half set.
        devices->ConfigureDevices(setupOf("KT2220", "COM2"));
        QCOMPARE(store->prompter.shown.size(), 3);
        QVERIFY(store->prompter.shown[2].startsWith(
            "COM2 포트를 열 수 없습니다.\r\r포트가 장치의 통신 설정을 지원하지 않습니다."));
        QVERIFY(!devices->ApdComPort2->isOpen());
    }

    // Each row gives a device, its port and the expected outcome on all lines. Rows with a port
    // for a device that uses no serial line expect it to stay closed.
    void cardDevices_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("openPort"); // object name, empty for none
        QTest::addColumn<QByteArray>("sent");  // hex, on whichever pty the port is
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("buttons"); // -1 untouched, 0 disabled, 1 enabled

        const QStringList none;
        // Configured twice (the next activation), then read, eject and the
        // sale follow-up (no card in: nothing): these go by Reader alone.
        const QByteArray twStart = "024332300342", twReset = "024330300340";
        // The start frame ends in a check byte after 03: 43, 30, 30 and 03 combined by exclusive
        // or give 40. The wait and give-back frames end at 03 without one.
        const QByteArray kbStart = "024330300340", kbWait = "0243313403", kbGiveBack = "0243323003";
        const QByteArray tpCheck = "024f034e", tpEject = "02580359";
        QTest::newRow("keyboard reader") << "KBTYPE"
                                         << "COM1"
                                         << "" << QByteArray() << none << -1;
        QTest::newRow("no device") << "NONE"
                                   << "COM1"
                                   << "" << QByteArray() << none << -1;
        QTest::newRow("number reader") << "WMR-100"
                                       << "COM2"
                                       << "ApdComPort2" << QByteArray() << none << -1;
        // Three start frames, two from the configurations and one from the read button, then the
        // reset from the eject button. The sale follow-up adds nothing.
        QTest::newRow("TW2000") << "TW2000"
                                << "COM1"
                                << "ApdComPort1" << twStart + twStart + twStart + twReset << none << 1;
        QTest::newRow("ZP2000") << "ZP2000"
                                << "COM2"
                                << "ApdComPort1" << twStart + twStart + twStart + twReset << none << 1;
        // Without a port this terminal is passed over silently and the buttons keep their state,
        // whereas the TP3700 below reports the same situation and disables them.
        QTest::newRow("TW2000 without port") << "TW2000"
                                             << "NONE"
                                             << "" << QByteArray() << none << -1;
        // The read button has a frame of its own here, so just the two configurations send the
        // start frame.
        QTest::newRow("KB101S") << "KB101S"
                                << "COM1"
                                << "ApdComPort3" << kbStart + kbStart + kbWait + kbGiveBack << none << 1;
        QTest::newRow("TP3700, its own port")
            << "TP3700"
            << "COM2"
            << "CommPortDriver" << tpCheck + tpCheck + tpCheck + tpEject << none << 1;
        // One message for two configurations, and the read and eject buttons must not write
        // anything.
        QTest::newRow("TP3700 without port")
            << "TP3700"
            << "NONE"
            << "" << QByteArray() << QStringList{"TP3700 포트 설정을 정확히 하세요"} << 0;
    }
    void cardDevices()
    {
        QFETCH(QString, reader);
        QFETCH(QString, port);
        QFETCH(QString, openPort);

        devices->ConfigureDevices(setupOf(reader, port));
        devices->ConfigureDevices(setupOf(reader, port)); // the next activation
        devices->btnReadClick();
        devices->btninitClick();
        devices->SaleFollowUp(std::nullopt);
        settle();

        // Looks at every line the devices own, so a port opened by mistake next to the right one
        // fails the row as well.
        for (SerialLine *line : devices->findChildren<SerialLine *>())
            QCOMPARE(line->isOpen(), line->objectName() == openPort);
        QTEST((com1->received() + com2->received()).toHex(), "sent");
        QTEST(store->prompter.shown, "shown");
        // Turns the optional into the column's numbers: no value is -1, false is 0, true is 1.
        QTEST(host->terminalButtons ? int(*host->terminalButtons) : -1, "buttons");
    }

    // "NONE" as the TP3700's port ends the configuration before the caller-ID box gets its turn,
    // so COM2 stays closed although its own values are in order.
    void tp3700WithoutPortOpensNoCallerIdBox()
    {
        devices->ConfigureDevices(setupOf("TP3700", "NONE", "SEEID S1", "COM2"));
        QCOMPARE(store->prompter.shown, QStringList{"TP3700 포트 설정을 정확히 하세요"});
        QVERIFY(!devices->ApdComPort4->isOpen());
        QVERIFY(!host->findCidTel);

        // COM3 has no entry among the ports that init() wrote, but a named port is enough here for
        // the configuration to go on to the caller-ID box and enable the buttons.
        devices->ConfigureDevices(setupOf("TP3700", "COM3", "SEEID S1", "COM2"));
        QVERIFY(devices->ApdComPort4->isOpen());
        QVERIFY(host->findCidTel);
        QCOMPARE(host->terminalButtons, std::optional<bool>(true));

        // A port that the new values no longer use stays as it was.
        devices->ConfigureDevices(setupOf("NONE", "NONE"));
        QVERIFY(devices->ApdComPort4->isOpen());
    }

    // The message about a missing caller-ID port comes once for repeated values, and changing to
    // "SEEID Z9", also without a port, adds no further one.
    void callerIdWithoutPortSaysSo()
    {
        devices->ConfigureDevices(setupOf("NONE", "NONE", "SEEID U1", "NONE"));
        devices->ConfigureDevices(setupOf("NONE", "NONE", "SEEID U1", "NONE"));
        QCOMPARE(store->prompter.shown, QStringList{"CID 포트 설정을 정확히 하세요"});
        QVERIFY(!host->findCidTel);
        devices->ConfigureDevices(setupOf("NONE", "NONE", "SEEID Z9", "NONE"));
        QCOMPARE(store->prompter.shown.size(), 1);
    }

    void closingSendsTheKb101sFrameBeforeThePortCloses()
    {
        devices->ConfigureDevices(setupOf("KB101S", "COM1", "SEEID S1", "COM2"));
        QVERIFY(devices->ApdComPort3->isOpen());
        QVERIFY(devices->ApdComPort4->isOpen());
        settle();
        // Reading the start frame here also removes it, so that the next comparison sees nothing
        // but what closing writes.
        QCOMPARE(com1->received(), QByteArray::fromHex("024330300340")); // the start frame
        devices->CloseDevices();
        // Read straight after CloseDevices with no wait between, so the frame must have left
        // before the call returned. The literal is split because C, 7 and 0 are hex digits and
        // would be taken into the escape.
        QCOMPARE(com1->received(),
                 QByteArray("\x02"
                            "C70"
                            "\x03"));
        for (SerialLine *line : devices->findChildren<SerialLine *>())
            QVERIFY(!line->isOpen());
    }

    // The call gives the number as plain digits while the customer's HP is stored with hyphens, so
    // the lookup must not depend on how a number is written.
    void callerInHpIsSelected()
    {
        devices->ConfigureDevices(setupOf("KBTYPE", "NONE", "SEEID S1", "COM2"));
        QVERIFY(host->findCidTel);
        QCOMPARE(com2->lineMode(), QString("8N1"));
        const QByteArray call =
            tools::CallerIdMessage("01033334444", QDateTime(QDate(2026, 12, 15), QTime(10, 30)));
        // The first 20 bytes are not a whole message, and the title must stay as it is until the
        // rest has come.
        com2->send(call.left(20));
        settle();
        QCOMPARE(host->windowTitle(), MainWindowTitle);
        com2->send(call.mid(20));
        QTRY_COMPARE(host->windowTitle(), QString("포인트 관리[이두리 : 010-3333-4444]에서 전화가 왔습니다."));
        QCOMPARE(host->lastCaller, QString("00002"));
        QCOMPARE(host->movedTo, QStringList{"00002"});
        // The two pieces make one log entry with the whole message, followed by the number of the
        // customer found.
        QCOMPARE(host->log, (QStringList{QString::fromLatin1(call), "GONO :00002"}));

        // A home number; then a number stored nowhere.
        com2->send(tools::CallerIdMessage("025551234", QDateTime::currentDateTime()));
        QTRY_COMPARE(host->lastCaller, QString("00001"));
        QCOMPARE(host->windowTitle(), QString("포인트 관리[김하나 : 02-555-1234]에서 전화가 왔습니다."));
        com2->send(tools::CallerIdMessage("0319990000", QDateTime::currentDateTime()));
        // A caller who is not a customer is shown by number alone, with hyphens put in, and the
        // previous caller is cleared.
        QTRY_COMPARE(host->windowTitle(), QString("포인트 관리[031-999-0000]에서 전화가 왔습니다."));
        QCOMPARE(host->lastCaller, QString());
        QCOMPARE(host->log.last(), QString("GONO :"));
        QVERIFY(store->prompter.shown.isEmpty());
    }

    // With a sale window in front, the call still changes the title and the last caller, but the
    // main window neither moves to the customer nor comes forward, which would disturb the sale.
    void callWhileAnotherWindowIsInFrontDoesNotMove()
    {
        devices->ConfigureDevices(setupOf("KBTYPE", "NONE", "SEEID S1", "COM2"));
        QDialog sales(host.get());
        sales.setObjectName("FrmSales");
        sales.show();
        sales.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&sales));
        com2->send(tools::CallerIdMessage("010-1111-2222", QDateTime::currentDateTime()));
        QTRY_COMPARE(host->lastCaller, QString("00001"));
        QCOMPARE(host->windowTitle(), QString("포인트 관리[김하나 : 010-1111-2222]에서 전화가 왔습니다."));
        QVERIFY(host->movedTo.isEmpty());
        QCOMPARE(host->raised, 0);
    }

    void badCallerMessages()
    {
        devices->ConfigureDevices(setupOf("KBTYPE", "NONE", "SEEID S1", "COM2"));
        com2->send(tools::CallerIdMessage("01033334444", QDateTime::currentDateTime()));
        QTRY_COMPARE(host->lastCaller, QString("00002"));

        // Without "Number:" the title goes back and nothing else changes.
        com2->send("RING\r\nEnd\r\n");
        QTRY_COMPARE(host->windowTitle(), MainWindowTitle);
        QCOMPARE(host->lastCaller, QString("00002"));

        // Noise with no end, then a number far too long: nobody's call.
        com2->send(QByteArray(10'000, 'N'));
        // The 200 digits are treated as no number at all: the brackets in the title are empty, and
        // the move goes to an empty customer number.
        com2->send("\r\nNumber:" + QByteArray(200, '1') + "\r\nEnd\r\n");
        QTRY_COMPARE(host->windowTitle(), QString("포인트 관리[]에서 전화가 왔습니다."));
        QCOMPARE(host->lastCaller, QString());
        QCOMPARE(host->movedTo, (QStringList{"00002", ""}));
        // The customer without a phone is not the caller of a withheld number.
        com2->send(tools::CallerIdMessage("P", QDateTime::currentDateTime()));
        // The last caller is already empty from the message before, so the third move is what
        // shows that this one has been handled.
        QTRY_COMPARE(host->movedTo.size(), 3);
        QCOMPARE(host->lastCaller, QString());
        QVERIFY(store->prompter.shown.isEmpty());
    }
};

// Creates the application object that the windows need and runs the slots above. The .moc file is
// included below because a class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(TstDevices)
#include "tst_devices.moc"
