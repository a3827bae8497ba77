// The TW2000/ZP2000 terminal end to end: the real QSerialPort line on a
// pseudo-terminal pair, the simulated terminal on the other end, a real store
// and a window standing in for the main window.
#include "PtyDevice.h"
#include "Tw2000Device.h"
#include "customers/CustomerRecords.h"
#include "devices/CardState.h"
#include "devices/DeviceConfig.h"
#include "devices/QtSerialLine.h"
#include "devices/Tw2000Frames.h"
#include "devices/Tw2000Terminal.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/CardSale.h"
#include "support/StoreQuery.h"
#include "support/TestDeviceHost.h"
#include "support/TestStore.h"

#include <QQueue>
#include <QTest>
#include <QTimer>

using namespace kivotra;
using namespace kivotra::test;
using kivotra::tools::PtyDevice;
using kivotra::tools::Tw2000Device;

namespace {

// A pseudo-terminal carries no modem lines, so the card's DSR line comes from
// the simulated terminal; the bytes still travel over the real port.
class PtyTerminalLine final : public SerialLine {
public:
    // Keeps only a reference to the device, so the device must outlive this line. In the fixture
    // below it is declared ahead of the line and so is destroyed after it.
    explicit PtyTerminalLine(const Tw2000Device &device) : m_device(device)
    {
        // Passes the inner port's signal on under this object's own name. The terminal is given
        // this wrapper and never sees m_port, so without the relay no reply would reach it.
        connect(&m_port, &SerialLine::bytesReceived, this, &SerialLine::bytesReceived);
    }
    bool open(const QString &name, const LineSettings &settings) override { return m_port.open(name, settings); }
    void close() override { m_port.close(); }
    bool isOpen() const override { return m_port.isOpen(); }
    QString portName() const override { return m_port.portName(); }
    LineSettings settings() const override { return m_port.settings(); }
    QByteArray read() override { return m_port.read(); }
    bool write(const QByteArray &bytes) override { return m_port.write(bytes); }
    // Asks the simulated terminal directly, so inserting or ejecting a card shows at once, without
    // waiting for bytes to cross the pseudo-terminal.
    bool dsr() const override { return m_device.CardIn(); }
    QString errorText() const override { return m_port.errorText(); }

private:
    QtSerialLine m_port;
    const Tw2000Device &m_device;
};

const QString Replaced = "재 발급되어 사용이 중지된 카드입니다.";
const QString Full = "새로운 카드를 삽입 하세요.";

} // namespace

class TstTw2000EndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    std::unique_ptr<PtyDevice> pty;
    Tw2000Device device;
    QQueue<QByteArray> outgoing; // the terminal's replies, one chunk per tick
    // A member that lives across all the tests of the class, which is why cleanup() has to stop
    // and disconnect it.
    QTimer pump;
    std::unique_ptr<TestDeviceHost> host;
    std::unique_ptr<PtyTerminalLine> line;
    std::unique_ptr<Tw2000Terminal> terminal;
    CardState card;
    // Num keys of the two customers in Gomast. No card has been issued to kim yet (IssueCnt 0);
    // lee is at issue 2, so a card of lee's with issue 01 counts as replaced.
    qint64 kim = 0, lee = 0;
    bool sells = false; // the sale window applies a sale

    QStringList &shown() { return store->prompter.shown; }
    int issueCount(qint64 num) { return scalar("SELECT IssueCnt FROM Gomast WHERE Num = ?", {num}).toInt(); }

    // The line gone quiet: every command answered, nothing more in flight.
    void settle()
    {
        // Starting at -1 forces at least one pass. Each pass notes the command count, lets the
        // replies drain and waits 100 ms for a follow-on command. If one arrives, say the count
        // goes from 1 to 2, another pass runs; a pass without a new command ends the wait.
        for (qsizetype seen = -1; seen != device.Commands().size();) {
            seen = device.Commands().size();
            QTRY_VERIFY(outgoing.isEmpty());
            QTest::qWait(100);
        }
    }

    // A card goes in and the poll notices it.
    void insert(const std::function<void()> &putIn)
    {
        // Both timers are set to an hour, so the switch from waiting for removal back to polling
        // has to be made by hand. The slot must still be empty here, hence the call before
        // putIn().
        terminal->Timer2Timer(); // the last card is out
        putIn();
        terminal->Timer1Timer();
        settle();
    }

    // Printed rows, as the card layout gives them after the row number.
    static QByteArray rowText(const QByteArray &printParams) { return printParams.mid(2); }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        Exec(Store(), "UPDATE Setup SET Title = ?", {"행복마트"});
        QVariantMap values = NewCustomerValues("00001", "김하나", QDate(2026, 1, 1));
        // Opening points balance, the base of the totals printed on the card: 500 + 320 = 820
        // after the first sale, 820 + 320 = 1,140 after the second.
        values["BonusJanPay"] = 500;
        kim = InsertRecord(Store(), "Gomast", values);
        values = NewCustomerValues("00002", "이두리", QDate(2026, 1, 1));
        values["IssueCnt"] = 2;
        lee = InsertRecord(Store(), "Gomast", values);
        card = {};
        sells = true;

        device = Tw2000Device();
        outgoing.clear();
        pty = std::make_unique<PtyDevice>();
        // Points COM1 at the slave end of the pair. This has to be in the settings before
        // OpenPortOnce opens port 1 below.
        QVERIFY(IniFile(SettingsFilePath()).writeValues("Ports", {{"COM1", pty->slavePath()}}));
        // Plays the far end of the cable: what the program wrote goes to the device, whose replies
        // are queued. At most one chunk leaves per tick, so a split reply reaches the port in
        // separate writes.
        connect(&pump, &QTimer::timeout, this, [this] {
            outgoing.append(device.Receive(pty->received()));
            if (!outgoing.isEmpty())
                pty->send(outgoing.dequeue());
        });
        pump.start(2);

        host = std::make_unique<TestDeviceHost>();
        // The sale window, then the main window's steps after it closes: its
        // activation restarts the terminal, then the sale follow-up.
        host->saleWindow = [this] {
            // Left empty when sells is false, which the follow-up takes as a window closed without
            // a sale. When it sells, host->current must already name the customer.
            std::optional<SaleResult> sale;
            if (sells)
                sale = RecordSale(*host->current, "2026-04-15", 32000, 320);
            terminal->Start(1);
            terminal->SaleFollowUp(sale);
        };
        line = std::make_unique<PtyTerminalLine>(device);
        terminal = std::make_unique<Tw2000Terminal>(*line, card, *host, Store());
        // The test ticks the poll itself.
        terminal->Timer1->setInterval(std::chrono::hours(1));
        terminal->Timer2->setInterval(std::chrono::hours(1));
        QVERIFY(OpenPortOnce(*line, 1, CardDeviceLine("TW2000")));
        terminal->Start(1);
        settle();
        // Each test therefore begins with exactly one command on record, which is why
        // errorReplyIsShownAndResets skips the first entry.
        QCOMPARE(device.Commands(), QList<QByteArray>{"C20"});
    }
    void cleanup()
    {
        // The timer's lambda uses pty, so it must be silent before pty is released.
        pump.stop();
        // init() connects a new lambda every time. Without this the old ones would stay connected
        // and one tick would serve the port several times over.
        pump.disconnect();
        // The terminal works on the line and the host, so it goes before them.
        terminal.reset();
        line.reset();
        host.reset();
        pty.reset();
        store.reset();
    }

    void blankCardIssuedAtASaleThenReadAgain()
    {
        insert([this] { device.InsertBlank(); });
        QVERIFY(card.CardInTerminal && card.NewCard);
        QVERIFY(host->sold.isEmpty()); // the operator picks the customer

        // Stands in for the operator choosing a customer for the blank card. The call runs the
        // saleWindow lambda, which records the sale and starts writing the card.
        host->current = kim;
        host->SellToCardCustomer(kim);
        settle();
        // The stripe is a leading 1, the member number 00001, the issue count 01 and the last
        // printed row 05.
        QCOMPARE(device.Stripe(), QByteArray("1000010105"));
        QCOMPARE(issueCount(kim), 1);
        // A new card gets the header on rows 0 to 4 and its first sale on row 5. The hex escape
        // stands in a literal of its own because the digits after it would otherwise be taken into
        // it.
        const QMap<int, QByteArray> issued = {{0, rowText(tw2000::MemberNumberLine("00001", 1))},
                                              {1, rowText(tw2000::MemberNameLine("김하나"))},
                                              {2, rowText(tw2000::TitleLine("행복마트"))},
                                              {3, rowText(tw2000::SeparatorLine())},
                                              {4, rowText(tw2000::ColumnHeaderLine())},
                                              {5,
                                               "\x1f"
                                               "20415    32,000      320      820"}};
        QCOMPARE(device.Printed(), issued);
        QVERIFY(!device.CardIn());
        QVERIFY(!card.CardInTerminal);
        QVERIFY(shown().isEmpty());

        // The same card again: its next sale goes on row 06 alone.
        insert([this] { device.Reinsert(); });
        // The first kim is the call made by hand above; the second comes from the terminal
        // recognising the stripe and selling to its customer.
        QCOMPARE(host->sold, (QList<qint64>{kim, kim}));
        QCOMPARE(device.Stripe(), QByteArray("1000010106"));
        QCOMPARE(device.Printed().size(), 7);
        QCOMPARE(device.Printed()[6],
                 QByteArray("\x1f"
                            "20415    32,000      320    1,140"));
        QCOMPARE(issueCount(kim), 1);
        QVERIFY(!device.CardIn());
        QVERIFY(shown().isEmpty());
        // A repeat sale takes a read, a start, a write with the row raised to 06, and one print.
        // No C90 header command stands between the write and the C91.
        const QList<QByteArray> last = device.Commands().mid(device.Commands().size() - 4);
        QCOMPARE(last[0], QByteArray("C61"));
        QCOMPARE(last[1], QByteArray("C20"));
        QCOMPARE(last[2], QByteArray("C701000010106"));
        QVERIFY(last[3].startsWith("C9106"));
    }

    void refusedCards_data()
    {
        QTest::addColumn<QByteArray>("stripe");
        QTest::addColumn<QString>("message");
        // Member 00002 with issue 01, while the store holds issue 2 for lee: a newer card exists.
        QTest::newRow("replaced") << QByteArray("1000020105") << Replaced;
        // Row 26 is the last one a card can take, so there is no room for another sale.
        QTest::newRow("full") << QByteArray("1000010026") << Full;
        QTest::newRow("damaged") << QByteArray("10000101X5") << "마그네틱이 손상되어 사용할 수 없습니다.";
    }
    void refusedCards()
    {
        QFETCH(QByteArray, stripe);
        QFETCH(QString, message);
        // A refusal is decided on the read alone: one message, C30 to give the card back, and no
        // sale window. The stripe stays as it was and nothing is printed.
        insert([&] { device.InsertCard(stripe); });
        QCOMPARE(shown(), QStringList{message});
        QCOMPARE(device.Commands().last(), QByteArray("C30"));
        QVERIFY(!device.CardIn());
        QVERIFY(host->sold.isEmpty());
        QVERIFY(device.Printed().isEmpty());
        QCOMPARE(device.Stripe(), stripe);
    }

    void lastRowTakesOneMoreSale()
    {
        insert([this] { device.InsertCard("1000010025"); });
        QCOMPARE(host->sold, QList<qint64>{kim});
        QCOMPARE(device.Stripe(), QByteArray("1000010026"));
        // With row 25 used, the sale goes on row 26. That is the only key, so a known card gets no
        // header again.
        QCOMPARE(device.Printed().keys(), QList<int>{26});
        QVERIFY(shown().isEmpty());
    }

    void noSaleGivesTheCardBack()
    {
        // The window closes without a sale, so the follow-up sends C30 instead of a write. The
        // stripe stays empty and the issue count is not raised.
        sells = false;
        insert([this] { device.InsertBlank(); });
        host->current = kim;
        host->SellToCardCustomer(kim);
        settle();
        QCOMPARE(device.Commands().last(), QByteArray("C30"));
        QVERIFY(!device.CardIn());
        QVERIFY(device.Stripe().isEmpty());
        QCOMPARE(issueCount(kim), 0);
        QVERIFY(shown().isEmpty());
    }

    void errorReplyIsShownAndResets()
    {
        // Set before the card goes in, so the error code hits the C61 read.
        device.FailNext("23");
        insert([this] { device.InsertCard("1000010005"); });
        QCOMPARE(shown(), QStringList{"카드 위치 이상"});
        QCOMPARE(device.Commands().mid(1), (QList<QByteArray>{"C61", "C00"}));
        QVERIFY(host->sold.isEmpty());
        QCOMPARE(terminal->TerminalOperation, Tw2000Terminal::Operation::Idle);

        // The read button tries again.
        device.Reinsert();
        // The button itself sends the start command and returns to polling; the card is read by
        // the Timer1Timer call that follows.
        terminal->ReadButton();
        settle();
        terminal->Timer1Timer();
        settle();
        QCOMPARE(host->sold, QList<qint64>{kim});
    }

    void replyCheckEqualToAControlByte_data()
    {
        QTest::addColumn<char>("bcc");
        QTest::addColumn<bool>("split");
        // These bytes also have a meaning of their own in the protocol (STX, ETX, ACK), so a
        // receiver that looked for them without regard to position would misread the frame end.
        for (const char bcc : {'\x02', '\x03', '\x06'}) {
            QTest::addRow("%02x", bcc) << bcc << false;
            QTest::addRow("%02x split", bcc) << bcc << true;
        }
    }
    void replyCheckEqualToAControlByte()
    {
        QFETCH(char, bcc);
        QFETCH(bool, split);
        device.SetSplitReplies(split);
        sells = false;
        insert([&] {
            device.InsertCard("1000010005");
            // Armed after the start exchange is over and before the poll, so the forced check byte
            // lands on the reply to C61.
            device.CheckNextReply(bcc);
        });
        QCOMPARE(host->sold, QList<qint64>{kim});
        QVERIFY(shown().isEmpty());
        QCOMPARE(device.Commands().last(), QByteArray("C30"));
        const QString check = bcc == '\x02' ? "<STX>" : bcc == '\x03' ? "<ETX>" : "<ACK>";
        // Looks in the log for the read reply, code 00, as one entry that ends in ETX and the
        // forced check byte. This proves the byte was taken as part of the frame even when the
        // reply came in pieces.
        QVERIFY2(std::any_of(
                     host->log.begin(), host->log.end(),
                     [&](const QString &l) { return l.startsWith("<STX>P6100") && l.endsWith("<ETX>" + check); }),
                 qPrintable(host->log.join('|')));
    }
};

QTEST_MAIN(TstTw2000EndToEnd)
#include "tst_tw2000endtoend.moc"
