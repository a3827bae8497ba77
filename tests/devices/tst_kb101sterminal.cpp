// The KB101S terminal's state machine on a real serial line: a pseudo-terminal
// opened through QtSerialLine, its far end played by hand (byte for byte) or
// by the simulator's terminal, against a window standing in for the main window.
#include "Kb101sDevice.h"
#include "PtyDevice.h"
#include "customers/CustomerRecords.h"
#include "devices/CardState.h"
#include "devices/DeviceConfig.h"
#include "devices/Kb101sFrames.h"
#include "devices/Kb101sTerminal.h"
#include "devices/QtSerialLine.h"
#include "devices/TerminalFrames.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/CardSale.h"
#include "support/StoreQuery.h"
#include "support/TestDeviceHost.h"
#include "support/TestStore.h"

#include <QTest>
#include <QTimer>

using namespace kivotra;
using namespace kivotra::kb101s;
using namespace kivotra::test;
using namespace std::chrono_literals;
using kivotra::tools::Kb101sDevice;
using kivotra::tools::PtyDevice;

namespace {

// The messages are compared character for character with what the program shows, so a change of
// wording there has to be made here too.
const QString Unregistered = "고객이 등록되어 있지 않은 카드입니다.";
const QString Full = "새로운 카드를 삽입 하세요.";
const QString Replaced = "재 발급되어 사용이 중지된 카드입니다.";
const QString Damaged = "자기 테이터의 손상 또는 읽기 이상";
const QString ShopTitle = "키보트라 상점";

// Builds the data a card carries: "1", the number, two digits each for the issue count and the
// last printed row, and 20 zeros. With a five-character number that is 30 characters:
// stripe("00001", 1, 5) gives "1000010105" and the zeros.
QByteArray stripe(const QByteArray &number, int issueCount, int row)
{
    return "1" + number + TwoDigits(issueCount) + TwoDigits(row) + QByteArray(20, '0');
}

// A frame as the simulator records it: without the reset's block check.
QByteArray recorded(const QByteArray &frame)
{
    // Cuts behind the last ETX, so the start frame loses its final "@" and a frame that already
    // ends in ETX stays whole. Without an ETX the result would be empty.
    return frame.left(frame.lastIndexOf('\x03') + 1);
}

} // namespace

// Everything the program wrote, collected until it is the expected bytes.
#define EXPECT_SENT(bytes)                                                                                        \
    do {                                                                                                          \
        QByteArray sent_;                                                                                         \
        QTRY_COMPARE((sent_ += com->received()).toHex(' '), QByteArray(bytes).toHex(' '));                        \
    } while (false)

// The tests work in two ways. Either the test is the terminal, sending with reply() and checking
// the bytes with EXPECT_SENT, or deviceAnswers() lets the simulator take over the same
// pseudo-terminal, and the test reads device.commands and the card that came back. The two are not
// mixed within a test, since both read from the same end.
class TstKb101sTerminal : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    std::unique_ptr<PtyDevice> com;
    std::unique_ptr<QtSerialLine> line;
    std::unique_ptr<TestDeviceHost> host;
    // Shared with the terminal under test, which changes it as cards come and go. Tests also set
    // it directly to start in the middle of an exchange.
    CardState card;
    std::unique_ptr<Kb101sTerminal> terminal;
    // Record numbers of customers 00001 and 00002.
    qint64 kim = 0, lee = 0;

    Kb101sDevice device;
    // Lives as long as the test object, not one test, so cleanup() has to remove its connections.
    QTimer pump;

    // The wait is the terminal's pause before it asks for a card again. Most tests shorten it to
    // 20 ms; those about the pause itself ask for a longer one. A second call replaces the
    // terminal but keeps the line and the card's state.
    void makeTerminal(std::chrono::milliseconds wait)
    {
        terminal = std::make_unique<Kb101sTerminal>(*line, card, *host, Store(), wait);
    }
    // Sends the text as the terminal would, framed by STX and ETX.
    void reply(const QByteArray &text) { com->send(Kb101sDevice::Reply(text)); }
    // Long enough for the line and a shortened wait, when nothing is to come.
    void settle() { QTest::qWait(100); }
    // Also fails on bytes left over from earlier steps, so expected frames must be read with
    // EXPECT_SENT first.
    void nothingSent()
    {
        settle();
        QCOMPARE(com->received().toHex(' '), QByteArray());
    }

    // The simulator's terminal answers from now on.
    void deviceAnswers()
    {
        // Every few milliseconds the simulator takes what the program wrote and answers it, in the
        // same event loop, so it works only while the test waits.
        connect(&pump, &QTimer::timeout, this, [this] { device.serve(*com); });
        pump.start(5);
    }
    // Frames are compared in the simulator's form, without a check byte. The starting index lets a
    // test count just what came after a certain command.
    qsizetype countOf(const QByteArray &frame, qsizetype from = 0) const
    {
        return device.commands.mid(from).count(recorded(frame));
    }

    // A sale as the card prints it, and as the sale window gives it.
    std::pair<CardSale, SaleResult> sell(qint64 num, const QString &date, double pay, double points)
    {
        // Stores the sale and returns it twice: once as the values expected on the card, once as
        // the result handed to SaleFollowUp.
        return {{date, pay, points}, RecordSale(num, date, pay, points)};
    }
    // Makes a result without storing anything, for a sale that cannot be found.
    static SaleResult saleOf(qint64 customerNum, qint64 saleNum)
    {
        SaleResult result;
        result.customerNum = customerNum;
        result.saleNum = saleNum;
        return result;
    }
    double balance(qint64 num) { return scalar("SELECT BonusJanPay FROM Gomast WHERE Num = ?", {num}).toDouble(); }
    int issueCount(qint64 num) { return scalar("SELECT IssueCnt FROM Gomast WHERE Num = ?", {num}).toInt(); }

    // Leaves the part of a print frame that the simulator keeps for a row, without the six bytes
    // before it and the one after it. The frame must have at least seven bytes.
    static QByteArray printed(const QByteArray &frame) { return frame.sliced(6).chopped(1); }

private Q_SLOTS:
    // Opens a real line to the pseudo-terminal with the KB101S's settings and starts each test
    // with an idle terminal and no card.
    void init()
    {
        store = std::make_unique<TestStore>();
        QVariantMap values = NewCustomerValues("00001", "김하나", QDate(2026, 1, 1));
        // The printed balances build on this: a first sale with 600 points is expected to print
        // 1600.
        values["BonusJanPay"] = 1000;
        values["IssueCnt"] = 0;
        kim = InsertRecord(Store(), "Gomast", values);
        values = NewCustomerValues("00002", "이두리", QDate(2026, 1, 1));
        // Two cards issued, so a card of this customer that says 1 counts as replaced.
        values["IssueCnt"] = 2;
        lee = InsertRecord(Store(), "Gomast", values);
        Exec(Store(), "UPDATE Setup SET Title = ?", {ShopTitle});

        com = std::make_unique<PtyDevice>();
        QVERIFY(IniFile(SettingsFilePath()).writeValues("Ports", {{"COM3", com->slavePath()}}));
        line = std::make_unique<QtSerialLine>();
        QVERIFY2(line->open("COM3", CardDeviceLine("KB101S")), qPrintable(line->errorText()));
        QCOMPARE(com->lineMode(), QString("8N1"));
        host = std::make_unique<TestDeviceHost>();
        host->current = kim;
        host->show();
        // One test object runs all the tests, so the card's state and the simulator must be
        // cleared by hand.
        card = CardState{};
        device = Kb101sDevice{};
        makeTerminal(20ms);
    }
    // The pump stops first because its function uses the pseudo-terminal; then the terminal goes,
    // before the host and the line it works on.
    void cleanup()
    {
        pump.stop();
        pump.disconnect();
        terminal.reset();
        host.reset();
        line.reset();
        com.reset();
        store.reset();
    }

    // A start puts a waiting terminal back to waiting with the reset frame;
    // one writing, printing or giving a card back is left alone.
    void startLeavesABusyTerminalAlone_data()
    {
        // The numbers are the values of Kb101sTerminal::Operation: 0 waiting, 1 issuing, 2 card
        // reported, 3 giving back, 4 adding a sale.
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("started");
        QTest::newRow("waiting") << 0 << true;
        QTest::newRow("card reported") << 2 << true;
        QTest::newRow("issuing") << 1 << false;
        QTest::newRow("giving back") << 3 << false;
        QTest::newRow("adding a sale") << 4 << false;
    }
    void startLeavesABusyTerminalAlone()
    {
        QFETCH(int, operation);
        QFETCH(bool, started);
        // Sets the state directly, without the exchange that would lead to it, so each operation
        // can be tested alone.
        terminal->TerminalOperation = Kb101sTerminal::Operation(operation);
        terminal->Start(3);
        if (started) {
            // The reset frame is C00 with its check byte, the "@" at the end of the log line.
            EXPECT_SENT(QByteArray::fromHex("024330300340"));
            QCOMPARE(terminal->TerminalOperation, Kb101sTerminal::Operation::WaitingForCard);
            QCOMPARE(host->log, QStringList{"<STX>C00<ETX>@"});
        } else {
            QCOMPARE(int(terminal->TerminalOperation), operation);
        }
        // A busy terminal must get no byte at all, and a started one nothing beyond the reset:
        // asking for a card is left to the read button.
        nothingSent();
    }

    // While the terminal's second runs, replies, buttons and the follow-up
    // wait, and are then taken in the order they came, after the "C14".
    void whatArrivesDuringTheWaitIsHandledAfterItsFrame()
    {
        // The reply and the buttons below come within about 150 ms, so 600 ms keeps all of them
        // inside the wait.
        makeTerminal(600ms);
        terminal->ReadButton();
        EXPECT_SENT(WaitForCardFrame());
        // The answer that begins the wait; the next "C14" goes out when it is over.
        reply("P1402");
        QTest::qWait(100);
        reply("P6002"); // a blank card
        QTest::qWait(50);
        terminal->EjectButton();
        terminal->SaleFollowUp(std::nullopt);
        // Nothing may be sent yet, and the blank card's report, already received, must not have
        // changed the card's state.
        QCOMPARE(com->received(), QByteArray());
        QVERIFY(!card.CardInTerminal);

        // In order: the question that was due, the answer to the blank card, then one give-back
        // for the button and one for the follow-up without a sale.
        EXPECT_SENT(WaitForCardFrame() + AnswerCardFrame() + GiveBackFrame() + GiveBackFrame());
        QCOMPARE(host->log,
                 (QStringList{"<STX>C14<ETX>", "<STX>P1402<ETX>", "<STX>C14<ETX>", "<STX>P6002<ETX>",
                              "<STX>C10<ETX>", "<STX>C20<ETX>", "<STX>C20<ETX>"}));
        QCOMPARE(terminal->TerminalOperation, Kb101sTerminal::Operation::GivingBack);
        QVERIFY(!card.NewCard);
        QVERIFY(card.CardInTerminal); // until the terminal says it gave the card back
        reply("P2000");
        QTest::qWait(100);
        QVERIFY(!card.CardInTerminal);
        // The 100 ms above are well inside the 600 ms wait, so the question that follows the
        // card's return must not be out yet.
        QCOMPARE(com->received(), QByteArray()); // a second before the next "C14"
        EXPECT_SENT(WaitForCardFrame());
        QVERIFY(store->prompter.shown.isEmpty());
    }

    // The next sale goes one row below the last one on the stripe. Sale rows run from 5 to 25, so
    // last row 4 leads to 5 and 24 to 25, while 3 is refused as damaged and 25 as full.
    void cardReports_data()
    {
        QTest::addColumn<QByteArray>("answer"); // to "C14", between STX and ETX
        QTest::addColumn<int>("kimIssueCount");
        QTest::addColumn<QString>("message"); // empty: the sale window opens
        QTest::addColumn<int>("row");         // of the next sale

        QTest::newRow("card") << "P3000" + stripe("00001", 1, 5) << 1 << "" << 6;
        QTest::newRow("status 6002 with a stripe") << "P6002" + stripe("00001", 1, 5) << 1 << "" << 6;
        QTest::newRow("last row 24 takes one more") << "P3000" + stripe("00001", 1, 24) << 1 << "" << 25;
        // A count above the stored one is accepted, here 3 against 2. The "replaced" row below has
        // it the other way round, 1 against 2, and is refused.
        QTest::newRow("issued later than the count") << "P3000" + stripe("00001", 3, 7) << 2 << "" << 8;
        // The first ten characters are enough; the zeros after them are not needed. Nine, as in
        // "short stripe", are refused.
        QTest::newRow("stripe only") << "P3000" + stripe("00001", 1, 5).left(10) << 1 << "" << 6;
        // The row is worked out before the card is refused, so the state holds 26 although no such
        // row is printed.
        QTest::newRow("last row 25 is full") << "P3000" + stripe("00001", 1, 25) << 1 << Full << 26;
        QTest::newRow("replaced") << "P3000" + stripe("00001", 1, 5) << 2 << Replaced << 6;
        QTest::newRow("unregistered") << "P3000" + stripe("99999", 1, 5) << 1 << Unregistered << 6;
        // The stripe splits into "1", "00001", "x1" and "05", so the broken field is the issue
        // count. In the next row it is the last field, " 5".
        QTest::newRow("issue count not digits") << "P3000" + QByteArray("100001x105") << 1 << Damaged << 0;
        QTest::newRow("row not digits") << "P3000" + QByteArray("10000101 5") << 1 << Damaged << 0;
        QTest::newRow("last row 04 goes on 05") << "P3000" + stripe("00001", 1, 4) << 1 << "" << 5;
        QTest::newRow("last row in the header") << "P3000" + stripe("00001", 1, 3) << 1 << Damaged << 0;
        QTest::newRow("short stripe") << "P3000" + QByteArray("100001010") << 1 << Damaged << 0;
        QTest::newRow("no stripe") << QByteArray("P3000") << 1 << Damaged << 0;
    }
    void cardReports()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, kimIssueCount);
        QFETCH(QString, message);
        QFETCH(int, row);
        // The issue count in the store decides whether the card is current or replaced, so it is
        // set before the card is read.
        Exec(Store(), "UPDATE Gomast SET IssueCnt = ? WHERE Num = ?", {kimIssueCount, kim});

        terminal->ReadButton();
        EXPECT_SENT(WaitForCardFrame());
        reply(answer);
        EXPECT_SENT(AnswerCardFrame());
        QCOMPARE(terminal->TerminalOperation, Kb101sTerminal::Operation::CardReported);
        QVERIFY(!card.NewCard);
        // The report alone just brings the "C10". The card is judged, and the sale window opened
        // or the card refused, after this reply.
        reply("P1000");
        if (message.isEmpty()) {
            QTRY_COMPARE(host->sold, QList<qint64>{kim});
            QVERIFY(card.CardInTerminal);
            QCOMPARE(card.CardNumber, QString("00001"));
            nothingSent();
        } else {
            EXPECT_SENT(GiveBackFrame());
            QCOMPARE(store->prompter.shown, QStringList{message});
            QVERIFY(host->sold.isEmpty());
            // A refusal clears the flag at once, whereas after the eject button it stays set until
            // the terminal reports the card's return.
            QVERIFY(!card.CardInTerminal);
            QCOMPARE(terminal->TerminalOperation, Kb101sTerminal::Operation::GivingBack);
            QCOMPARE(host->log.last(), QString("<STX>P1000<ETX>")); // a refusal's frame is not logged
        }
        // Rows with 0 have a stripe that could not be read, and their row number is not checked.
        if (row)
            QCOMPARE(card.CardRow, row);
        // Reading a card must not count as issuing one.
        QCOMPARE(issueCount(kim), kimIssueCount);
    }

    // Whatever was going on, an error gives the card back. Waiting and giving back lead to giving
    // back (3), and the three operations on a card lead to waiting (0). An unknown or missing code
    // still gives the card back, with an empty message.
    void negativeReplies_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("after");

        QTest::newRow("waiting") << 0 << QByteArray("N1414") << "자기 데이터 읽기 이상" << 3;
        QTest::newRow("giving back") << 3 << QByteArray("N2003") << "장비내 카드가 없는 상태에서 명령 실행" << 3;
        QTest::newRow("issuing") << 1 << QByteArray("N5020") << "인쇄 데이터 많음(52 byte 초과)" << 0;
        QTest::newRow("card reported") << 2 << QByteArray("N1012") << Damaged << 0;
        QTest::newRow("adding a sale") << 4 << QByteArray("N5023") << "인쇄 바이트 크기 지정 이상 " << 0;
        QTest::newRow("unknown code") << 0 << QByteArray("N1499") << "" << 3;
        QTest::newRow("no code") << 4 << QByteArray("N") << "" << 0;
    }
    void negativeReplies()
    {
        QFETCH(int, operation);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(int, after);
        terminal->TerminalOperation = Kb101sTerminal::Operation(operation);
        // Both flags are set beforehand to show that the error itself does not clear them.
        card.CardInTerminal = true;
        card.NewCard = true;

        reply(answer);
        EXPECT_SENT(GiveBackFrame());
        QCOMPARE(store->prompter.shown, QStringList{message});
        QCOMPARE(int(terminal->TerminalOperation), after);
        QVERIFY(card.CardInTerminal && card.NewCard); // left as they are
        // The error reply is logged, but the give-back frame that answers it is not.
        QCOMPARE(host->log, QStringList{FrameLogText(Kb101sDevice::Reply(answer))});

        // The terminal gave the card back: waiting again, or, after an error
        // with a card being handled, nothing until the read button.
        reply("P2000");
        // The same reply has two outcomes: in the give-back state it clears the card and leads to
        // the next question, and in the waiting state it changes nothing.
        if (after == 3) {
            EXPECT_SENT(WaitForCardFrame());
            QVERIFY(!card.CardInTerminal);
        } else {
            nothingSent();
        }
    }

    void otherRepliesNoiseAndPieces()
    {
        reply("P6100");
        EXPECT_SENT(AnswerReadyFrame());
        // Three complete frames the terminal has no use for: an unknown status, an unknown first
        // letter and an empty text. They are logged, as the list below shows, but not answered.
        reply("P9999");
        reply("X3000" + stripe("00001", 1, 5));
        reply("");
        // Bytes outside a frame that starts with STX are dropped, ETX or not, and do not reach the
        // log.
        com->send("noise\x03" + QByteArray(300, 'P') + '\x03');
        com->send('\x02' + QByteArray(5000, '3') + '\x03'); // too long for a reply
        nothingSent();
        QCOMPARE(host->log,
                 (QStringList{"<STX>P6100<ETX>", "<STX>C61<ETX>", "<STX>P9999<ETX>",
                              "<STX>X3000" + QString::fromLatin1(stripe("00001", 1, 5)) + "<ETX>", "<STX><ETX>"}));

        // A reply in pieces, and two in one read.
        const QByteArray cardReply = Kb101sDevice::Reply("P3000" + stripe("00001", 1, 5));
        // The reply has 37 bytes, sent as 1, 7 and 29. The first piece is the STX alone, so the
        // start of a frame has to be remembered between reads.
        for (const QByteArray &piece : {cardReply.left(1), cardReply.mid(1, 7), cardReply.mid(8)}) {
            com->send(piece);
            QTest::qWait(30);
        }
        EXPECT_SENT(AnswerCardFrame());
        // The card's reply has moved the terminal on to a reported card; this puts it back to
        // waiting for the next step.
        terminal->TerminalOperation = Kb101sTerminal::Operation::WaitingForCard;
        com->send(Kb101sDevice::Reply("P6100") + Kb101sDevice::Reply("P6100"));
        EXPECT_SENT(AnswerReadyFrame() + AnswerReadyFrame());
        QVERIFY(store->prompter.shown.isEmpty());
    }

    // The card in the terminal belongs to 00002 and the sale to 00001. Writing it would put one
    // customer's sale on another's card, so it is refused.
    void saleForAnotherCustomerGivesTheCardBack()
    {
        card.CardInTerminal = true;
        card.CardNumber = "00002";
        card.CardRow = 6;
        const SaleResult sale = sell(kim, "2026-03-15", 1000, 50).second;
        terminal->SaleFollowUp(sale);
        EXPECT_SENT(StartFrame() + GiveBackFrame()); // started first, as the activation would
        QCOMPARE(store->prompter.shown, QStringList{"카드번호가 다릅니다."});
        QCOMPARE(terminal->TerminalOperation, Kb101sTerminal::Operation::GivingBack);
        QVERIFY(!card.CardInTerminal);
        QCOMPARE(host->log,
                 QStringList{FrameLogText(StartFrame())}); // the give-back after a refusal is not logged

        // Without a card the follow-up does nothing.
        terminal->SaleFollowUp(sale);
        nothingSent();
    }

    // A blank card is issued only with a number the stripe holds: another
    // length is refused before the customer's issue count grows.
    void numberNotFiveCharactersIsNotIssued()
    {
        // Six characters would shift the fields of the stripe behind the number.
        UpdateRecord(Store(), "Gomast", kim, {{"Gono", "000001"}});
        // The state after a blank card has been reported, without playing the exchange.
        card.CardInTerminal = card.NewCard = true;
        terminal->SaleFollowUp(sell(kim, "2026-03-15", 1000, 50).second);
        EXPECT_SENT(StartFrame() + GiveBackFrame());
        QCOMPARE(store->prompter.shown, QStringList{CardNumberSizeMessage});
        // The count must still be 0: had it grown, it would stand for a card that was not issued.
        QCOMPARE(issueCount(kim), 0);
        QVERIFY(!card.CardInTerminal && !card.NewCard);
    }

    void storeFailureGivesTheCardBack()
    {
        terminal->ReadButton();
        reply("P3000" + stripe("00001", 1, 5));
        EXPECT_SENT(WaitForCardFrame() + AnswerCardFrame());
        // Takes the customers' table away between the report and the lookup, so the query made on
        // the next reply fails.
        Exec(Store(), "ALTER TABLE Gomast RENAME TO GomastAway");
        reply("P1000");
        EXPECT_SENT(GiveBackFrame());
        QCOMPARE(store->prompter.shown.size(), 1);
        // The text comes from the failure, so the test asks only that there is one.
        QVERIFY(!store->prompter.shown[0].isEmpty());
        QVERIFY(!card.CardInTerminal);
        QCOMPARE(terminal->TerminalOperation, Kb101sTerminal::Operation::GivingBack);
        QVERIFY(host->sold.isEmpty());
        Exec(Store(), "ALTER TABLE GomastAway RENAME TO Gomast");
    }

    // End to end against the simulator's terminal.

    void blankCardIssuedAtASaleThenReadAgain()
    {
        deviceAnswers();
        device.insertBlank();
        terminal->Start(3);
        terminal->ReadButton();
        QTRY_VERIFY(card.NewCard && card.CardInTerminal);
        settle();
        // These three commands are the reason for the offset 3 in the checks below.
        QCOMPARE(device.commands, (QByteArrayList{recorded(StartFrame()), WaitForCardFrame(), AnswerCardFrame()}));
        QVERIFY(host->sold.isEmpty()); // the operator picks the customer

        const auto [first, firstSale] = sell(kim, "2026-03-15", 12000, 600);
        // The log expected further down begins with the start frame that follows.
        host->log.clear();
        terminal->Start(3); // the main window's activation as the sale window closes
        terminal->SaleFollowUp(firstSale);
        QTRY_VERIFY(device.givenBack);
        QTRY_VERIFY(countOf(WaitForCardFrame(), 3) > 0);

        const CardHeader header{"00001", 1, "김하나", ShopTitle};
        // The stripe already names row 5 as the last one, although that row is printed after it:
        // rows 0 to 4 take the heading and the first sale follows in row 5.
        QByteArrayList frames{StartFrame(), WriteStripeFrame("00001", 1, 5)};
        for (int row = 0; row < 5; ++row)
            frames << PrintHeaderFrame(row, header);
        // The balance printed is the 1000 from init() and the sale's 600 points.
        frames << PrintSaleFrame(5, first, 1600) << GiveBackFrame() << WaitForCardFrame();
        QByteArrayList recordedFrames;
        for (const QByteArray &frame : frames)
            recordedFrames << recorded(frame);
        QCOMPARE(device.commands.mid(3, frames.size()), recordedFrames);
        QCOMPARE(device.givenBack->stripe, "1000010105" + QByteArray(20, '0'));
        QCOMPARE(device.givenBack->printed.keys(), (QList<int>{0, 1, 2, 3, 4, 5}));
        QCOMPARE(device.givenBack->printed[5], printed(PrintSaleFrame(5, first, 1600)));
        QCOMPARE(issueCount(kim), 1);
        QVERIFY(!card.CardInTerminal && !card.NewCard);
        QStringList log;
        // One answer for the stripe, six for the printed rows and one for the give-back. The start
        // frame and the last question stand without an answer, so answer i belongs to frame i + 1.
        const QByteArrayList answers{"P4000", "P5000", "P5000", "P5000", "P5000", "P5000", "P5000", "P2000"};
        log << FrameLogText(frames[0]);
        for (int i = 0; i < answers.size(); ++i)
            log << FrameLogText(frames[i + 1]) << FrameLogText(Kb101sDevice::Reply(answers[i]));
        log << FrameLogText(WaitForCardFrame());
        // The terminal keeps asking for a card, so the log may already be longer than the part
        // compared.
        QCOMPARE(host->log.mid(0, log.size()), log);

        // The same card again: its customer's sale window, and the next row;
        // the sale is back-dated, behind one entered at another counter, and
        // is printed all the same.
        sell(kim, "2026-03-20", 7000, 0);
        CardSale second;
        // Runs when the card's customer gets the sale window, and hands in the follow-up from
        // inside it. The balance expected is 1600 with the 0 and 250 points of the two later
        // sales: 1850.
        host->saleWindow = [&] {
            SaleResult stored;
            std::tie(second, stored) = sell(kim, "2026-03-16", 5000, 250);
            terminal->SaleFollowUp(stored);
        };
        const qsizetype before = device.commands.size();
        // Puts the returned card back in and empties givenBack in one step, so that the next wait
        // cannot succeed on the first return.
        device.slot = std::exchange(device.givenBack, std::nullopt);
        QTRY_VERIFY(device.givenBack);
        QCOMPARE(host->sold, QList<qint64>{kim});
        const QByteArrayList again = device.commands.mid(before);
        // Any number of questions may come before the card is noticed, so the comparison starts
        // from the answer to its report.
        const qsizetype read = again.indexOf(AnswerCardFrame());
        QVERIFY(read > 0);
        QCOMPARE(again.mid(read + 1, 4),
                 (QByteArrayList{recorded(StartFrame()), WriteStripeFrame("00001", 1, 6),
                                 PrintSaleFrame(6, second, 1850), GiveBackFrame()}));
        QCOMPARE(device.givenBack->stripe, "1000010106" + QByteArray(20, '0'));
        QCOMPARE(device.givenBack->printed.keys(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        // A known card is written again without being issued again, and no heading is printed.
        QCOMPARE(issueCount(kim), 1);
        QVERIFY(store->prompter.shown.isEmpty());
    }

    // A sale deleted while the card is written leaves nothing true to print:
    // the card goes back without a sale row.
    void vanishedSaleIsNotPrinted()
    {
        deviceAnswers();
        device.insertCard("00001", 0, 7);
        // The sale's number belongs to no record, so nothing can be found when the row is to be
        // printed.
        host->saleWindow = [&] { terminal->SaleFollowUp(saleOf(kim, 999)); }; // and no sale stored
        terminal->ReadButton();
        QTRY_VERIFY(device.givenBack);
        QCOMPARE(host->sold, QList<qint64>{kim});
        QVERIFY(device.givenBack->printed.isEmpty());
        QVERIFY(!card.CardInTerminal);
        QVERIFY(store->prompter.shown.isEmpty());
    }

    // Row 25 is the last one. A card at 24 is written and printed once more, and the same card put
    // in again is refused without a sale.
    void lastRow24TakesOneMoreThenTheCardIsFull()
    {
        deviceAnswers();
        device.split = true;
        device.insertCard("00001", 0, 24);
        CardSale sale;
        host->saleWindow = [&] {
            SaleResult stored;
            std::tie(sale, stored) = sell(kim, "2026-04-01", 30000, 1500);
            terminal->SaleFollowUp(stored);
        };
        terminal->ReadButton();
        QTRY_VERIFY(device.givenBack);
        QCOMPARE(device.givenBack->stripe, stripe("00001", 0, 25));
        QCOMPARE(device.givenBack->printed.keys(), QList<int>{25});
        // The balance is 1000 and the sale's 1500 points.
        QCOMPARE(device.givenBack->printed[25], printed(PrintSaleFrame(25, sale, 2500)));

        device.slot = std::exchange(device.givenBack, std::nullopt);
        QTRY_COMPARE(store->prompter.shown, QStringList{Full});
        QTRY_VERIFY(device.givenBack);
        // Still the one sale from the first time, and the row printed then is still the only one.
        QCOMPARE(host->sold, QList<qint64>{kim});
        QCOMPARE(device.givenBack->printed.keys(), QList<int>{25});
        const qsizetype back = device.commands.lastIndexOf(GiveBackFrame());
        QTRY_VERIFY(countOf(WaitForCardFrame(), back) > 0); // waiting for the next card
    }

    // The cards of 00002 differ in their count: 1 is below the stored 2 and is replaced, while 2
    // is current and is refused for its last row.
    void refusedCards_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<int>("cardIssue");
        QTest::addColumn<QString>("message");
        QTest::newRow("unregistered") << QByteArray("99999") << 1 << Unregistered;
        QTest::newRow("replaced") << QByteArray("00002") << 1 << Replaced;
        QTest::newRow("full") << QByteArray("00002") << 2 << Full;
    }
    void refusedCards()
    {
        QFETCH(QByteArray, number);
        QFETCH(int, cardIssue);
        QFETCH(QString, message);
        deviceAnswers();
        device.insertCard(number, cardIssue, message == Full ? 25 : 5);
        // Kept from before the read, to show that a refused card comes back with its stripe
        // unchanged.
        const QByteArray before = device.slot->stripe;
        terminal->ReadButton();
        QTRY_COMPARE(store->prompter.shown, QStringList{message});
        QTRY_VERIFY(device.givenBack);
        QCOMPARE(device.givenBack->stripe, before);
        QVERIFY(device.givenBack->printed.isEmpty());
        QVERIFY(host->sold.isEmpty());
        QVERIFY(!card.CardInTerminal);
        QCOMPARE(issueCount(lee), 2);
    }

    // A sale window closed without a sale returns the card as it was, unwritten and unprinted, and
    // the terminal goes on to the next card.
    void noSaleGivesTheCardBack()
    {
        deviceAnswers();
        device.insertCard("00001", 0, 5);
        host->saleWindow = [&] { terminal->SaleFollowUp(std::nullopt); }; // cancelled
        terminal->ReadButton();
        QTRY_VERIFY(device.givenBack);
        QCOMPARE(host->sold, QList<qint64>{kim});
        QCOMPARE(device.givenBack->stripe, stripe("00001", 0, 5));
        QVERIFY(device.givenBack->printed.isEmpty());
        // The simulator lets go of the card before the program has read the reply about it, so the
        // flag is waited for.
        QTRY_VERIFY(!card.CardInTerminal);
        const qsizetype back = device.commands.indexOf(GiveBackFrame());
        QTRY_VERIFY(countOf(WaitForCardFrame(), back) > 0);
        QCOMPARE(issueCount(kim), 0);
        QVERIFY(store->prompter.shown.isEmpty());
    }

    void errorRepliesAreShownAndAnsweredWithC20()
    {
        deviceAnswers();
        device.insertBlank();
        // Makes the simulator refuse the next command with this code.
        device.failNext = "14";
        terminal->ReadButton();
        QTRY_COMPARE(store->prompter.shown, QStringList{"자기 데이터 읽기 이상"});
        QTRY_VERIFY(device.givenBack); // and waiting again a second later
        QTRY_VERIFY(countOf(WaitForCardFrame()) > 1);
        QCOMPARE(device.commands.mid(0, 3),
                 (QByteArrayList{WaitForCardFrame(), GiveBackFrame(), WaitForCardFrame()}));

        // Refused while the new card is being written: given back, and no
        // more waiting until the read button.
        device.insertBlank();
        QTRY_VERIFY(card.NewCard);
        // Lets the exchange that follows the report finish, so that the next failure falls on the
        // stripe and not on an earlier command.
        settle();
        const SaleResult sale = sell(kim, "2026-05-05", 1000, 50).second;
        device.failNext = "15";
        terminal->SaleFollowUp(sale);
        QTRY_COMPARE(store->prompter.shown.size(), 2);
        QCOMPARE(store->prompter.shown[1], QString("쓰기 데이터 길이 이상(30 byte 가 아닐 경우)"));
        QTRY_COMPARE(device.commands.last(), GiveBackFrame());
        // Five times the shortened wait: a terminal that was still asking would have sent its
        // question by now.
        settle();
        QCOMPARE(device.commands.last(), GiveBackFrame());
        // The state says waiting, but no question goes out until the read button, which is pressed
        // below.
        QCOMPARE(terminal->TerminalOperation, Kb101sTerminal::Operation::WaitingForCard);
        QCOMPARE(issueCount(kim), 1); // counted when the stripe was asked for
        terminal->ReadButton();
        QTRY_COMPARE(device.commands.last(), WaitForCardFrame());
    }

    // The terminal's own second between two questions, and only the question.
    void noCardAsksAgainEachSecond()
    {
        makeTerminal(1s);
        deviceAnswers();
        terminal->ReadButton();
        QTRY_VERIFY(terminal->waitTimer().isActive());
        // The timer is inspected instead of waiting out the second, and just one question has been
        // sent so far.
        QCOMPARE(terminal->waitTimer().intervalAsDuration(), 1s);
        // A single shot is started anew by each answer, so questions cannot pile up when an answer
        // is slow.
        QVERIFY(terminal->waitTimer().isSingleShot());
        QCOMPARE(device.commands, QList<QByteArray>{WaitForCardFrame()});

        // A new terminal with a short wait shows the repetition itself: with no card in the slot,
        // five or more commands and not one that is anything but the question.
        makeTerminal(20ms);
        terminal->ReadButton();
        QTRY_VERIFY(device.commands.size() >= 5);
        QCOMPARE(device.commands.count(WaitForCardFrame()), device.commands.size());
    }
};

// The .moc file below has to be included after the class, which is defined in this file.
QTEST_MAIN(TstKb101sTerminal)
#include "tst_kb101sterminal.moc"
