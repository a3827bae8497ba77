// The TW2000/ZP2000 protocol state machine, fed byte for byte through an
// in-memory line, on a real store.
#include "customers/CustomerRecords.h"
#include "devices/CardState.h"
#include "devices/SerialLine.h"
#include "devices/TerminalFrames.h"
#include "devices/Tw2000Frames.h"
#include "devices/Tw2000Terminal.h"
#include "foundation/LongOperation.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/Transaction.h"
#include "support/CardSale.h"
#include "support/DriveModal.h"
#include "support/MemoryDevices.h"
#include "support/StoreQuery.h"
#include "support/TestDeviceHost.h"
#include "support/TestStore.h"

#include <QDialog>
#include <QTest>
#include <QTimer>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QByteArray Ack(1, ctl::ACK);
const QByteArray Enq(1, ctl::ENQ);
// The start command the sale follow-up sends first, as the activation would.
const QByteArray Start = tw2000::Frame(tw2000::StartCommand);

// Builds a reply as the terminal sends it: STX, P or N, the two-digit command, the two-digit code,
// data, ETX and the check. The check is the XOR of everything after STX, ETX included. For P2000
// that is 50^32^30^30^30^03 = 51 hex, the letter Q seen in the log of the first test.
QByteArray reply(char letter, const QByteArray &command, const QByteArray &code, const QByteArray &data = {})
{
    const QByteArray body = letter + command + code + data + ctl::ETX;
    return ctl::STX + body + XorOf(body);
}
// Code 00 is the one that goes with a positive reply; the error tests use N with other codes.
QByteArray positive(const QByteArray &command, const QByteArray &data = {})
{
    return reply('P', command, "00", data);
}

const QString Replaced = "재 발급되어 사용이 중지된 카드입니다.";
const QString Full = "새로운 카드를 삽입 하세요.";
const QString Damaged = "마그네틱이 손상되어 사용할 수 없습니다.";
const QString Mismatch = "카드번호가 다릅니다.";

} // namespace

// The tests play the terminal by hand. Delivered bytes are handled before deliver() returns, so
// what the program sent in response can be checked on the next line without waiting.
class TstTw2000Terminal : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    std::unique_ptr<TestDeviceHost> host;
    std::unique_ptr<MemoryLine> line;
    std::unique_ptr<Tw2000Terminal> terminal;
    CardState card;
    // Num keys in Gomast. kim has no issued card and 1000 points, lee is at issue 2, and park has
    // a six-digit number that does not fit the stripe.
    qint64 kim = 0, lee = 0, park = 0;

    // Takes the written frames and leaves the list empty, so each check covers just what was sent
    // since the last call. Called for its effect alone, it discards frames a test does not care
    // about.
    QList<QByteArray> sent() { return std::exchange(line->written, {}); }
    QStringList &shown() { return store->prompter.shown; }

    // The terminal acknowledges the last command and answers the ENQ.
    void answer(const QByteArray &replyFrame)
    {
        line->deliver(Ack);
        QCOMPARE(sent(), QList<QByteArray>{Enq});
        // State 2 means the ENQ is out and the reply frame is awaited; in state 1 an ACK is what
        // the terminal code expects next. A failed check here leaves answer() but not the test
        // that called it.
        QCOMPARE(terminal->LinkState(), 2);
        line->deliver(replyFrame);
    }

    // Brings a card as far as its stripe being handled: DSR on, one poll tick, the read command
    // and its positive reply. An empty stripe stands for a blank card. The DSR line stays on
    // afterwards.
    void insertCard(const QByteArray &stripe)
    {
        line->dsrOn = true;
        terminal->Timer1Timer();
        QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::ReadStripe)});
        answer(positive("61", stripe));
    }

    // Stores a real sale, because the follow-up prints from the store. The fixed date appears as
    // 20307 at the start of the printed rows.
    SaleResult sale(qint64 num, double pay, double points) { return RecordSale(num, "2026-03-07", pay, points); }

    int issueCount(qint64 num) { return scalar("SELECT IssueCnt FROM Gomast WHERE Num = ?", {num}).toInt(); }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        Exec(Store(), "UPDATE Setup SET Title = ?", {"행복마트"});
        QVariantMap values = NewCustomerValues("00001", "김하나", QDate(2026, 1, 1));
        // Opening points, so that the 12,345 points of the first sale on a blank card print as a
        // total of 13,345.
        values["BonusJanPay"] = 1000;
        kim = InsertRecord(Store(), "Gomast", values);
        values = NewCustomerValues("00002", "이두리", QDate(2026, 1, 1));
        values["IssueCnt"] = 2;
        lee = InsertRecord(Store(), "Gomast", values);
        park = InsertRecord(Store(), "Gomast", NewCustomerValues("000030", "박세찌", QDate(2026, 1, 1)));
        card = {};
        host = std::make_unique<TestDeviceHost>();
        line = std::make_unique<MemoryLine>();
        // Start() is left to the tests. Those that go straight to a card show that the poll and
        // the follow-up work without it.
        terminal = std::make_unique<Tw2000Terminal>(*line, card, *host, Store());
    }
    void cleanup()
    {
        // The terminal was built on the line and the host, so it is released first.
        terminal.reset();
        line.reset();
        host.reset();
        store.reset();
    }

    void startExchangesStartCommandAndRests()
    {
        // A leftover operation, there to show that Start() returns to Idle.
        terminal->TerminalOperation = Tw2000Terminal::Operation::Reading;
        terminal->Start(1);
        QVERIFY(terminal->Timer1->isActive());
        QCOMPARE(terminal->Timer1->interval(), 1000);
        QCOMPARE(terminal->Timer1->objectName(), QString("Timer1"));
        QCOMPARE(terminal->TerminalOperation, Tw2000Terminal::Operation::Idle);
        QCOMPARE(terminal->LinkState(), 1);
        QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::StartCommand)});
        answer(positive("20"));
        QCOMPARE(terminal->LinkState(), 1);
        QVERIFY(sent().isEmpty());
        QVERIFY(shown().isEmpty());
        // The log has one entry for each complete input, with control bytes spelled out. The
        // closing Q is the block check of the reply.
        QCOMPARE(host->log, (QStringList{"<ACK>", "<STX>P2000<ETX>Q"}));

        terminal->EjectButton();
        QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::Reset)});
        // Stopped on purpose, so that the next check proves the button itself sets the poll going
        // again.
        terminal->Timer1->stop();
        terminal->ReadButton();
        QVERIFY(terminal->Timer1->isActive());
        QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::StartCommand)});
    }

    void pollFollowsTheDsrLine()
    {
        terminal->Start(1);
        sent();
        terminal->Timer1Timer();
        QVERIFY(sent().isEmpty());
        // A card is present but the port is closed, so the tick must not send anything. Only both
        // together, card and open port, lead to a read.
        line->dsrOn = true;
        line->close();
        terminal->Timer1Timer();
        QVERIFY(sent().isEmpty());
        line->open("COM1", {});
        terminal->Timer1Timer();
        // The timers take turns: Timer1 waits for a card to arrive, Timer2 for it to leave. A card
        // that stays in the slot is thus not read again on every tick.
        QVERIFY(!terminal->Timer1->isActive());
        QVERIFY(terminal->Timer2->isActive());
        QCOMPARE(terminal->Timer2->objectName(), QString("Timer2"));
        QCOMPARE(terminal->TerminalOperation, Tw2000Terminal::Operation::Reading);
        QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::ReadStripe)});
        // With the card still in the slot this tick changes nothing; once DSR drops, the next one
        // hands back to Timer1.
        terminal->Timer2Timer();
        QVERIFY(terminal->Timer2->isActive());
        line->dsrOn = false;
        terminal->Timer2Timer();
        QVERIFY(terminal->Timer1->isActive());
        QVERIFY(!terminal->Timer2->isActive());
    }

    void readOutcomes_data()
    {
        QTest::addColumn<QByteArray>("stripe");
        QTest::addColumn<bool>("sells");
        QTest::addColumn<bool>("cardIn");
        QTest::addColumn<bool>("newCard");
        // The row the next sale would go on, one past the last two digits of the stripe: 05 gives
        // 6. It stays 0 for a blank or damaged stripe.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message"); // the card given back with it
        QTest::newRow("blank") << QByteArray() << false << true << true << 0 << "";
        // No customer has number 99999, so the card is treated as new and may be issued again,
        // though its row still comes from the stripe.
        QTest::newRow("unknown number") << QByteArray("1999990105") << false << true << true << 6 << "";
        QTest::newRow("known") << QByteArray("1000010005") << true << true << false << 6 << "";
        QTest::newRow("last row 25 takes one more")
            << QByteArray("1000010025") << true << true << false << 26 << "";
        // 26 + 1 = 27 lies past the last row, so the card is refused; 25 in the row above still
        // gives 26 and passes.
        QTest::newRow("full") << QByteArray("1000010026") << false << false << false << 27 << Full;
        QTest::newRow("replaced") << QByteArray("1000020105") << false << false << false << 6 << Replaced;
        // The same member as in the row above, but with issue 02, which matches the stored count
        // of 2.
        QTest::newRow("current issue") << QByteArray("1000020205") << true << true << false << 6 << "";
        QTest::newRow("letters in counts") << QByteArray("100001AB05") << false << false << false << 0 << Damaged;
        QTest::newRow("cut short") << QByteArray("100001") << false << false << false << 0 << Damaged;
    }
    void readOutcomes()
    {
        QFETCH(QByteArray, stripe);
        QFETCH(bool, sells);
        QFETCH(bool, cardIn);
        QFETCH(bool, newCard);
        QFETCH(int, row);
        QFETCH(QString, message);
        insertCard(stripe);

        QCOMPARE(host->sold.size(), sells ? 1 : 0);
        QCOMPARE(card.CardInTerminal, cardIn);
        QCOMPARE(card.NewCard, newCard);
        QCOMPARE(card.CardRow, row);
        QCOMPARE(terminal->TerminalOperation, Tw2000Terminal::Operation::Idle);
        QVERIFY(terminal->ReadAccumulator().isEmpty());
        if (message.isEmpty()) {
            QVERIFY(shown().isEmpty());
            QVERIFY(sent().isEmpty());
            // A new card starts with the header rows, a known one goes straight to the sale line.
            // Nothing is sent yet, since writing waits for the sale follow-up.
            QCOMPARE(terminal->PrintStep,
                     newCard ? Tw2000Terminal::Step::MemberNumber : Tw2000Terminal::Step::SaleLine);
        } else {
            QCOMPARE(shown(), QStringList{message});
            QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::GiveBack)});
            // The give-back command is itself waiting for its ACK, and the operation is already
            // Idle.
            QCOMPARE(terminal->LinkState(), 1);
        }
    }

    // A read the terminal answers while a long operation runs: nothing is
    // looked up inside the run, nothing sold or refused; the card waits in
    // the terminal, the poll reads it again after the run, and the card is
    // taken on the store as the run left it.
    void cardReadDuringALongOperationWaitsForItsEnd_data()
    {
        QTest::addColumn<bool>("reissued"); // the run (a restore) raised the customer's issue count
        QTest::newRow("sold after the run") << false;
        QTest::newRow("refused after the run") << true;
    }
    void cardReadDuringALongOperationWaitsForItsEnd()
    {
        QFETCH(bool, reissued);
        const QByteArray stripe = "1000010005";
        line->dsrOn = true;
        terminal->Timer1Timer();
        QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::ReadStripe)});
        // The exchange is brought as far as the ENQ before the run starts, so that the reply
        // itself arrives inside it.
        line->deliver(Ack);
        QCOMPARE(sent(), QList<QByteArray>{Enq});
        const LongOperation restore{false, [&](const ProgressReport &) {
                                        // The reply comes in the middle of an open transaction. A
                                        // lookup at that moment would see the store before the run
                                        // has finished with it.
                                        Transaction transaction(Store());
                                        // The stripe carries issue 00, so raising the stored count
                                        // to 2 makes this card a replaced one.
                                        if (reissued)
                                            Exec(Store(), "UPDATE Gomast SET IssueCnt = 2 WHERE Num = ?", {kim});
                                        line->deliver(positive("61", stripe));
                                        terminal->Timer1Timer(); // the poll's ticks in the run
                                        terminal->Timer2Timer();
                                        QVERIFY(host->sold.isEmpty());
                                        QVERIFY(shown().isEmpty());
                                        QVERIFY(sent().isEmpty());
                                        QVERIFY(!card.CardInTerminal);
                                        transaction.commit();
                                    }};
        QCOMPARE(RunOperation(restore, {}), OperationOutcome::Done);
        // Back on Timer1 although DSR never dropped. If Timer2 were still running, the card would
        // have to be pulled out and put in again before it was read.
        QVERIFY(terminal->Timer1->isActive());
        QVERIFY(!terminal->Timer2->isActive());
        QCOMPARE(terminal->TerminalOperation, Tw2000Terminal::Operation::Idle);

        terminal->Timer1Timer();
        QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::ReadStripe)});
        answer(positive("61", stripe));
        // The second read decides on the committed store: with the count raised the card is
        // refused and given back, otherwise it sells to kim.
        QCOMPARE(host->sold, reissued ? QList<qint64>{} : QList<qint64>{kim});
        QCOMPARE(shown(), reissued ? QStringList{Replaced} : QStringList{});
        QCOMPARE(sent(), reissued ? QList<QByteArray>{tw2000::Frame(tw2000::GiveBack)} : QList<QByteArray>{});
        QCOMPARE(card.CardInTerminal, !reissued);
    }

    void knownCardSellsToItsCustomerAndPrintsTheNextRow()
    {
        // Member 00002, issue 02, last row 06, so the next sale belongs on row 07.
        insertCard("1000020206");
        QCOMPARE(host->sold, QList<qint64>{lee});
        QCOMPARE(card.CardNumber, QString("00002"));
        QCOMPARE(card.CardIssueCount, 2);
        terminal->SaleFollowUp(sale(lee, 25000, 250));
        QCOMPARE(terminal->TerminalOperation, Tw2000Terminal::Operation::WritingAndPrinting);
        // The start command and the write go out back to back, without waiting for a reply in
        // between. The stripe already names row 07 before that row is printed.
        QCOMPARE(sent(), (QList<QByteArray>{Start, tw2000::Frame(tw2000::WriteStripe, "1000020207")}));
        answer(positive("70"));
        QCOMPARE(sent(),
                 QList<QByteArray>{tw2000::Frame(tw2000::PrintSale,
                                                 "07\x1f"
                                                 "20307    25,000      250      250")});
        // The card counts as gone as soon as its last print command is sent, not when the reply to
        // it comes. The answer below only closes the exchange.
        QVERIFY(!card.CardInTerminal);
        QCOMPARE(terminal->TerminalOperation, Tw2000Terminal::Operation::Idle);
        answer(positive("91"));
        QVERIFY(sent().isEmpty());
        QCOMPARE(terminal->LinkState(), 1);
        QCOMPARE(issueCount(lee), 2);
        QVERIFY(shown().isEmpty());
    }

    void blankCardIsIssuedWithItsHeader()
    {
        insertCard({});
        terminal->SaleFollowUp(sale(kim, 1234567, 12345));
        // The count is already raised when the write command goes out, because the stripe has to
        // carry the new issue number.
        QCOMPARE(issueCount(kim), 1);
        QCOMPARE(sent(), (QList<QByteArray>{Start, tw2000::Frame(tw2000::WriteStripe, "1000010105")}));
        const QList<QByteArray> rows = {tw2000::Frame(tw2000::PrintHeader, tw2000::MemberNumberLine("00001", 1)),
                                        tw2000::Frame(tw2000::PrintHeader, tw2000::MemberNameLine("김하나")),
                                        tw2000::Frame(tw2000::PrintHeader, tw2000::TitleLine("행복마트")),
                                        tw2000::Frame(tw2000::PrintHeader, tw2000::SeparatorLine()),
                                        tw2000::Frame(tw2000::PrintHeader, tw2000::ColumnHeaderLine()),
                                        tw2000::Frame(tw2000::PrintSale,
                                                      "05\x1f"
                                                      "20307 1,234,567   12,345   13,345")};
        QByteArray command = "70";
        for (const QByteArray &row : rows) {
            // Checked before every answer: the card must count as present until the sale line, the
            // last of the six rows, has been sent.
            QVERIFY(card.CardInTerminal);
            answer(positive(command));
            QCOMPARE(sent(), QList<QByteArray>{row});
            // A frame opens with STX and C, so the two characters at index 2 are the command
            // number: 90 for a header row, 91 for the sale line. The next reply has to name that
            // command.
            command = row.mid(2, 2);
        }
        QVERIFY(!card.CardInTerminal);
        QVERIFY(!card.NewCard);
        QVERIFY(shown().isEmpty());
    }

    void followUpGivesTheCardBack_data()
    {
        QTest::addColumn<QByteArray>("stripe");
        QTest::addColumn<bool>("sold");
        QTest::addColumn<qint64>("customer"); // 0 for kim, 1 lee, 2 park
        QTest::addColumn<QString>("message");
        QTest::newRow("blank, no sale") << QByteArray() << false << qint64(0) << "";
        QTest::newRow("known, no sale") << QByteArray("1000010005") << false << qint64(0) << "";
        // kim's card is in the slot but the sale belongs to lee. Writing it would put one
        // customer's points on another's card.
        QTest::newRow("sale for another customer") << QByteArray("1000010005") << true << qint64(1) << Mismatch;
        // A number of another length would shift the counts on the stripe.
        QTest::newRow("blank for a six-digit number")
            << QByteArray() << true << qint64(2) << "카드에는 5자리 회원번호만 기록할 수 있습니다.";
    }
    void followUpGivesTheCardBack()
    {
        QFETCH(QByteArray, stripe);
        QFETCH(bool, sold);
        QFETCH(qint64, customer);
        QFETCH(QString, message);
        insertCard(stripe);
        std::optional<SaleResult> stored;
        if (sold)
            stored = sale(QList<qint64>{kim, lee, park}[customer], 1000, 10);
        terminal->SaleFollowUp(stored);
        // No write command among them, so the stripe is untouched and, as checked below, no issue
        // count is raised.
        QCOMPARE(sent(), (QList<QByteArray>{Start, tw2000::Frame(tw2000::GiveBack)}));
        QCOMPARE(shown(), message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(!card.CardInTerminal);
        QVERIFY(!card.NewCard);
        QCOMPARE(issueCount(kim), 0);
        QCOMPARE(issueCount(park), 0);
        // Nothing more to follow up.
        terminal->SaleFollowUp(stored);
        // The first call cleared the card state, so a second one finds no card and sends nothing,
        // even when it is handed the same sale again.
        QVERIFY(sent().isEmpty());
    }

    void errorRepliesResetTheTerminal_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("afterEnq");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative reply") << 5 << true << reply('N', "91", "23") << "카드 위치 이상";
        QTest::newRow("negative while reading") << 4 << true << reply('N', "61", "12") << Damaged;
        // A complete N frame where the ACK is due is taken as the answer to the command, and its
        // code picks the message.
        QTest::newRow("frame instead of ACK")
            << 0 << false << reply('N', "20", "06") << "명령순서가 틀려 실행 할 수 없습니다.";
        // An ACK counts when it comes alone; with bytes behind it here it ends in a reset. The
        // message text is empty, but one message is still expected.
        QTest::newRow("ACK with a tail") << 0 << false << QByteArray("\x06zz") << "";
        // A code with no text of its own resets the terminal just as a known one does, with an
        // empty message.
        QTest::newRow("unknown code") << 4 << true << reply('N', "61", "99") << "";
    }
    void errorRepliesResetTheTerminal()
    {
        QFETCH(int, operation);
        QFETCH(bool, afterEnq);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        card.CardInTerminal = card.NewCard = true;
        terminal->Start(1);
        // Set after Start(), which would put the operation back to Idle.
        terminal->TerminalOperation = Tw2000Terminal::Operation(operation);
        sent();
        if (afterEnq) {
            line->deliver(Ack);
            sent();
        }
        line->deliver(input);
        QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::Reset)});
        QCOMPARE(shown(), QStringList{message});
        QCOMPARE(terminal->TerminalOperation, Tw2000Terminal::Operation::Idle);
        QCOMPARE(terminal->LinkState(), 1);
        // An error ends the exchange but says nothing about the slot, so the reset does not clear
        // what is known of the card.
        QVERIFY(card.CardInTerminal && card.NewCard); // left as they were
    }

    // The byte after ETX is the block check whatever its value, even a
    // control byte, and the received check is not verified.
    void anyByteAfterEtxEndsTheFrame_data()
    {
        QTest::addColumn<char>("bcc");
        QTest::addColumn<bool>("split");
        // The three control bytes are the ones a parser could take for a new frame, a second end
        // or an acknowledgement; x is an ordinary wrong value.
        for (const char bcc : {ctl::STX, ctl::ETX, ctl::ACK, 'x'}) {
            QTest::addRow("%02x whole", bcc) << bcc << false;
            QTest::addRow("%02x byte by byte", bcc) << bcc << true;
        }
    }
    void anyByteAfterEtxEndsTheFrame()
    {
        QFETCH(char, bcc);
        QFETCH(bool, split);
        terminal->Start(1);
        sent();
        line->dsrOn = true;
        terminal->Timer1Timer();
        sent();
        line->deliver(Ack);
        sent();
        // A positive reply to the read with the stripe of member 00001. Its check byte is set
        // freely instead of being computed, and the card must still sell.
        const QByteArray frame = QByteArray("\x02P61001000010105\x03") + bcc;
        if (split) {
            for (const char b : frame)
                line->deliver(QByteArray(1, b));
        } else {
            line->deliver(frame);
        }
        QCOMPARE(host->sold, QList<qint64>{kim});
        QVERIFY(shown().isEmpty());
        QVERIFY(sent().isEmpty());
    }

    // The main window's activation may come while the card is written: it
    // neither restarts the terminal nor has the card read again halfway.
    void activationDoesNotCutIntoPrinting()
    {
        insertCard({});
        // An activation before the follow-up is harmless: the card just read stays known, and the
        // write below still starts.
        terminal->Start(1);
        sent();
        terminal->SaleFollowUp(sale(kim, 1000, 10));
        sent();
        terminal->Start(1);
        // DSR is still on from insertCard(), so a poll that ignored the running write would send a
        // read command here.
        terminal->Timer1Timer();
        QVERIFY(sent().isEmpty());
        QCOMPARE(terminal->TerminalOperation, Tw2000Terminal::Operation::WritingAndPrinting);
        answer(positive("70"));
        // The reply to the write leads on to the first header row, so neither call above disturbed
        // the sequence. The literal is split because C, 9 and 0 are hex digits and would be taken
        // into the escape.
        QCOMPARE(sent().value(0).left(4),
                 QByteArray("\x02"
                            "C90"));
    }

    // While a window of the program is open over the main window, a card in
    // the slot is not read: it would open a second sale window.
    void pollWaitsWhileAWindowIsOpen()
    {
        // The poll asks whether the host is the active window, so it has to be shown and active
        // before the dialog can take that away.
        host->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        line->dsrOn = true;
        QDialog window(host.get());
        // Runs the lambda while the dialog is open and modal, which is when a poll tick would
        // otherwise start a read.
        DriveModal(window, [&](QDialog &) {
            terminal->Timer1Timer();
            QVERIFY(sent().isEmpty());
        });
        host->activateWindow(); // as the window system does once the window closed
        QTRY_VERIFY(host->IsActiveForm());
        terminal->Timer1Timer();
        // The card was only held back: the first tick after the dialog has closed reads it.
        QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::ReadStripe)});
    }

    void noiseStaysBounded()
    {
        terminal->Start(1);
        sent();
        line->deliver(QByteArray(100'000, 'x'));
        // Without a limit, a line that sends bytes but never a frame end would let the buffer grow
        // for as long as the program runs.
        QVERIFY(terminal->ReceiveBuffer().size() <= Tw2000Terminal::ReceiveCapacity);
        QVERIFY(sent().isEmpty());
        // An overlong frame never completes, ETX and all.
        line->deliver("\x02" + QByteArray(1000, 'P') + "\x03\x40");
        QVERIFY(sent().isEmpty());
        // Neither the noise nor the overlong frame may spoil the exchange: the ACK for the start
        // command is still recognised and answered with ENQ.
        line->deliver(Ack);
        QCOMPARE(sent(), QList<QByteArray>{Enq});

        // While reading, inputs without an end pile up only so far.
        terminal->TerminalOperation = Tw2000Terminal::Operation::Reading;
        // Twenty inputs of 302 bytes, 6,040 in all, each an ACK with a tail and no ETX. While
        // reading, such pieces are collected and not reported as an error.
        for (int i = 0; i < 20; ++i)
            line->deliver(Ack + "P" + QByteArray(300, 'y'));
        QVERIFY(terminal->ReadAccumulator().size() <= Tw2000Terminal::AccumulatorCapacity);
        QVERIFY(shown().isEmpty());
        // Starting over by the button also drops what was collected, so old pieces cannot end up
        // in front of the next stripe.
        terminal->ReadButton();
        QVERIFY(terminal->ReadAccumulator().isEmpty());
    }

    void storeFailureGivesTheCardBack()
    {
        insertCard({});
        const SaleResult stored = sale(kim, 1000, 10);
        // Dropped after the sale is stored, so that recording it succeeds and the failure comes
        // while the card is being printed.
        Exec(Store(), "DROP TABLE InOut");
        terminal->SaleFollowUp(stored);
        sent();
        answer(positive("70"));
        // The five header rows still go out. The failure shows when the sale line is due, and the
        // card is then given back in place of that print.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(sent().value(0).startsWith("\x02"
                                               "C90"));
            answer(positive("90"));
        }
        QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::GiveBack)});
        QCOMPARE(shown().size(), 1);
        QVERIFY(!card.CardInTerminal);
        QCOMPARE(terminal->TerminalOperation, Tw2000Terminal::Operation::Idle);

        // Now the customer lookup itself fails, right after the read. The card must come back with
        // one more message and must not be taken for an unknown one, which would stay in the slot
        // as new.
        Exec(Store(), "DROP TABLE Gomast");
        insertCard("1000010005");
        QCOMPARE(sent(), QList<QByteArray>{tw2000::Frame(tw2000::GiveBack)});
        QCOMPARE(shown().size(), 2);
        QVERIFY(host->sold.isEmpty());
    }
};

QTEST_MAIN(TstTw2000Terminal)
#include "tst_tw2000terminal.moc"
