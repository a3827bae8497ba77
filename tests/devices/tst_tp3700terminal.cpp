// The TP3700 from the main window's side, end to end: the real serial line on
// a pseudo-terminal, the simulated terminal on its other end, a real store and
// a window standing in for the main window.
#include "PtyDevice.h"
#include "Tp3700Device.h"
#include "customers/CustomerRecords.h"
#include "devices/CardState.h"
#include "devices/Tp3700Terminal.h"
#include "foundation/LongOperation.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/Transaction.h"
#include "support/CardSale.h"
#include "support/StoreQuery.h"
#include "support/TestDeviceHost.h"
#include "support/TestStore.h"
#include "text/Cp949.h"
#include "text/Johab.h"

#include <QDialog>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;
using kivotra::tools::PtyDevice;
using kivotra::tools::Tp3700Device;

namespace {

// The %1 takes the number the terminal gave, or 0 before it gave one; the 1 in the second brackets
// is the number the program expects.
const QString WrongTerminal = QStringLiteral("단말기 ID[%1] 와 설정된 ID[1]가 다릅니다.");
const QString Reissued = QStringLiteral("재 발급되어 사용이 중지된 카드입니다.");
// The frame that makes the terminal give the card back. Many tests compare the whole list of
// frames with this one alone, to show that nothing was issued or printed.
const QByteArray Eject = tp3700::Frame('X');

// Shorter texts are filled with spaces to the line's length; a longer one is not cut and would
// make the comparison fail.
QByteArray johab(const QString &text)
{
    return TextToJohab(toCp949(text).leftJustified(tp3700::LineBytes, ' '));
}

} // namespace

// The program writes to the slave end of the pseudo-terminal, the test reads those bytes at the
// other end, gives them to the simulated device and sends its replies back. Nothing does this by
// itself: a test has to call settle() or send() before it looks at the device's frames. The usual
// path is startIdentified(), a card put in, the host's sale window, SaleFollowUp() with the sale
// or with nothing, then settle(). The host keeps the log lines, the customers a sale window was
// opened for and the times it was raised.
class TstTp3700Terminal : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    std::unique_ptr<PtyDevice> pty;
    // Its saleWindow hook plays the operator: it runs when the terminal opens a sale window, and a
    // test stores a sale there, or none.
    std::unique_ptr<TestDeviceHost> host;
    std::unique_ptr<Tp3700Terminal> terminal;
    // Shared with the terminal, which sets and clears its flags. init() assigns a fresh state to
    // the same object before it builds the next terminal on it.
    CardState card;
    // Collects the frames, acknowledgements and beeps it receives. Assigning a new device is how
    // the tests empty those lists.
    Tp3700Device device;
    // The Num keys of customers 00007 and 00002 in Gomast. SQL, sell() and host->sold use these
    // keys; a card's stripe carries the customer number instead.
    qint64 seven = 0, two = 0;

    // The terminal answers whatever the program wrote until the line stays quiet.
    void settle()
    {
        // Four empty looks in a row, about 100 ms, count as quiet, and any byte starts the count
        // again. qWait() runs the event loop meanwhile, which the program needs to read the line
        // and to let its timers fire.
        for (int quiet = 0; quiet < 4;) {
            QTest::qWait(25);
            const QByteArray bytes = pty->received();
            if (bytes.isEmpty()) {
                ++quiet;
                continue;
            }
            quiet = 0;
            // send() calls settle() again, so a whole exchange, such as issue, print and eject, is
            // played out in nested calls. It ends when the program has nothing more to write.
            send(device.Receive(bytes));
        }
    }
    void send(const QList<QByteArray> &pieces)
    {
        for (const QByteArray &piece : pieces) {
            pty->send(piece);
            // Without the pause the pieces could arrive in a single read, and the split replies
            // would test nothing.
            if (pieces.size() > 1)
                QTest::qWait(30); // the program reads the pieces apart
        }
        settle();
    }
    // The started terminal, identified as terminal 00001.
    void startIdentified()
    {
        terminal->Start(1);
        settle();
        // A failed check returns from this helper only; the calling test carries on and fails at
        // its own checks.
        QCOMPARE(terminal->TerminalId, 1);
        host->log.clear();
        // Drops the frames and the acknowledgement of the opening, so that the tests can compare
        // complete lists from here on. Settings of the device, such as split replies, have to be
        // made after this.
        device = Tp3700Device{};
    }
    // The fixed date is what appears as 0305 at the start of the printed lines.
    SaleResult sell(qint64 num, double pay, double points) { return RecordSale(num, "2026-03-05", pay, points); }
    int issueCount(qint64 num) { return scalar("SELECT IssueCnt FROM Gomast WHERE Num = ?", {num}).toInt(); }
    QList<QByteArray> framesOf(char letter) const
    {
        QList<QByteArray> frames;
        // Byte 0 is the 0x02 that starts the frame; the command letter follows it.
        for (const QByteArray &f : device.Frames())
            if (f[1] == letter)
                frames << f;
        return frames;
    }

private Q_SLOTS:
    void init()
    {
        // The store comes first, because the records, the settings files and the terminal below
        // are made on it.
        store = std::make_unique<TestStore>();
        QVariantMap values = NewCustomerValues("00007", "김하나", QDate(2026, 1, 1));
        // The balance before the sale. A sale with 100 points brings it to 4600, the sum expected
        // on the issued card.
        values["BonusJanPay"] = 4500;
        seven = InsertRecord(Store(), "Gomast", values);
        values = NewCustomerValues("00002", "이두리", QDate(2026, 1, 1));
        // A card for this customer with issue digit 1 is therefore an outdated one, which
        // refusedCards() uses.
        values["IssueCnt"] = 2;
        two = InsertRecord(Store(), "Gomast", values);
        Exec(Store(), "UPDATE Setup SET Title = ?", {QStringLiteral("행복마트 강남점")});
        // The phone number shown in the second half of the terminal's display.
        QVERIFY(IniFile(ProgramFile("SaleInfo.ini")).writeValues("SalesInfo", {{"Tel", "031-123-4567"}}));

        pty = std::make_unique<PtyDevice>();
        // COM1 leads to the pseudo-terminal. COM2 names a file that does not exist, for the
        // failing open in openSequenceAndIdentification().
        QVERIFY(
            IniFile(SettingsFilePath())
                .writeValues("Ports", {{"COM1", pty->slavePath()}, {"COM2", store->folders.file("no-such-tty")}}));
        host = std::make_unique<TestDeviceHost>();
        host->show();
        card = CardState{};
        device = Tp3700Device{};
        terminal = std::make_unique<Tp3700Terminal>(card, *host, Store());
    }
    void cleanup()
    {
        // Taken down in the reverse order of init(): the terminal goes first, since it was built
        // on the host and the store and has the line open.
        terminal.reset();
        host.reset();
        pty.reset();
        store.reset();
    }

    // The open sequence at every configuration: one driver for the run, the
    // terminal identifies itself and shows the seller's phone.
    void openSequenceAndIdentification()
    {
        terminal->ReadButton(); // nothing before the first configuration
        QVERIFY(!terminal->Driver());
        terminal->Start(1);
        // Kept to show below that a second Start() goes on with the same driver.
        TDumyClass *driver = terminal->Driver();
        QVERIFY(driver);
        QCOMPARE(pty->lineMode(), QString("8N1"));
        settle();
        // Three steps are logged for the opening, but one frame, 'O', goes out for them. The
        // display text follows once the terminal has answered with its identity.
        QCOMPARE(device.Frames().size(), 2);
        QCOMPARE(device.Frames()[0], tp3700::Frame('O'));
        QCOMPARE(device.Frames()[1], tp3700::Frame('C', device.Lcd()));
        QCOMPARE(device.Acks(), 1);
        QCOMPARE(terminal->TerminalId, 1);
        QCOMPARE(host->log,
                 (QStringList{"PortOpen-> OK!!", "SetInitial-> OK!!", "CheckTerminal-> OK!!",
                              "USER ID: TERMINAL ID(00), DOWNLOAD ID(001)", "ShowLCD-> OK!!"}));
        // The label has 13 bytes and is filled to 15. The number with its leading space and two
        // spaces after it makes up the other 15.
        QCOMPARE(device.Lcd().toHex(' '),
                 (TextToJohab(toCp949(QStringLiteral("  판매자 전화"))) + "   031-123-4567  ").toHex(' '));

        host->log.clear();
        terminal->Start(1);
        QCOMPARE(terminal->Driver(), driver);
        // Checked before settle(), so the log holds just the lines written by Start() itself and
        // not those that follow the terminal's answer.
        QCOMPARE(host->log, (QStringList{"PortOpen-> OK!!", "SetInitial-> OK!!", "CheckTerminal-> OK!!"}));
        settle();

        Tp3700Terminal other(card, *host, Store());
        host->log.clear();
        // After the failed open the sequence stops: no SetInitial or CheckTerminal line follows,
        // and the operator gets no message.
        other.Start(2); // COM2 names no device
        QCOMPARE(host->log, QStringList{"PortOpen-> FAILED!!"});
        QVERIFY(store->prompter.shown.isEmpty());
    }

    // A blank card issued at a sale to customer 7, whose issue count was 0;
    // then the same card read again takes the next line.
    void blankCardIssuedAtSale_data()
    {
        QTest::addColumn<bool>("split");
        QTest::newRow("whole replies") << false;
        // The same sale with the replies cut into pieces: the program must put a frame together
        // from several reads and arrive at the same result.
        QTest::newRow("split replies") << true;
    }
    void blankCardIssuedAtSale()
    {
        QFETCH(bool, split);
        startIdentified();
        // Set after startIdentified(), which replaces the device.
        device.SetSplitReplies(split);
        send(device.InsertBlank());
        QVERIFY(card.CardInTerminal);
        QVERIFY(card.NewCard);
        // A blank card names no customer, so the main window is raised and no sale window is
        // opened.
        QCOMPARE(host->raised, 1);
        QVERIFY(host->sold.isEmpty());

        // The operator picks the customer and sells; the main window's
        // activation comes while the card is issued, and leaves the terminal
        // to it.
        const qsizetype before = device.Frames().size();
        // The sale makes the balance 4600 and is then issued and printed. The flags and the issue
        // count are checked before settle() has answered a single frame: the card is already taken
        // out of the shared state while the terminal still works on it.
        terminal->SaleFollowUp(sell(seven, 12000, 100));
        QVERIFY(!card.CardInTerminal && !card.NewCard);
        QCOMPARE(issueCount(seven), 1);
        terminal->Start(1);
        settle();
        // No 'O' and no 'C' may appear among the new frames, which shows that Start() wrote
        // nothing while the card was being issued.
        for (const QByteArray &frame : device.Frames().mid(before))
            QVERIFY2(QByteArray("IPX").contains(frame[1]), frame.constData());

        const QList<QByteArray> issued = framesOf('I');
        QCOMPARE(issued.size(), 1);
        // The second 1 is the new issue count, raised from 0 by this sale. The sum already
        // includes the sale's 100 points.
        QByteArray expected = QByteArray("\x02") + "I" + "1" + "1" + "001" + "0000007" + "06" + "00004600";
        for (const QString &line :
             {QStringLiteral("회원번호: 00007") + QString(23, ' ') + "( 1 )", QStringLiteral("회원성명: 김하나"),
              QStringLiteral("행복마트 강남점"), QString(49, '='),
              QStringLiteral(" 월 일      금 액         적 립          누계"), QString(49, '=')})
            expected += johab(line);
        expected += '\x03';
        // Compared without the check byte, which the expected bytes do not have.
        QCOMPARE(issued[0].chopped(1).toHex(' '), expected.toHex(' '));

        const QList<QByteArray> printed = framesOf('P');
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].mid(2, 10),
                 QByteArray("08"
                            "00004600"));
        QCOMPARE(printed[0].mid(12, 50), johab(" 0305      12,000           100         4,600"));
        QCOMPARE(device.Frames().last(), Eject);
        QCOMPARE(device.Acks(), 3); // the card in, the issue done, the print done
        QVERIFY(host->log.contains("CARD ISSUED COMPLETE"));
        QVERIFY(host->log.contains("NORMAL CARD PRINT COMPLETE"));
        QVERIFY(host->log.contains("PrintCard-> OK!!"));
        QCOMPARE(terminal->LastCardRecord, (Tp3700CardRecord{1, 1, 7, 8, 4600}));
        const Tp3700Device::Card issuedCard = *device.Ejected();
        QCOMPARE(issuedCard.printed.size(), 7);
        QCOMPARE(issuedCard.lineField, 12);

        // The same card again: the sale window opens, the sale takes line 10.
        std::optional<SaleResult> stored;
        // The sale is stored while the window is open, but it is handed over by SaleFollowUp()
        // only after the window has closed, as with a real operator.
        host->saleWindow = [&] { stored = sell(seven, 3000, 30); };
        send(device.InsertCard(issuedCard));
        QCOMPARE(host->sold, QList<qint64>{seven});
        QCOMPARE(card.CardNumber, QString("00007"));
        terminal->SaleFollowUp(stored);
        settle();
        // The device was not replaced in between, so the first sale's print is still in the list.
        QCOMPARE(framesOf('P').size(), 2);
        QCOMPARE(framesOf('P').last().mid(2, 10),
                 QByteArray("10"
                            "00004630"));
        QCOMPARE(device.Frames().last(), Eject);
        // Printing on a card that was already issued leaves the issue count alone; raising it
        // again would make this very card an outdated one.
        QCOMPARE(issueCount(seven), 1);
        QVERIFY(store->prompter.shown.isEmpty());
    }

    void refusedCards_data()
    {
        QTest::addColumn<quint32>("customer");
        QTest::addColumn<int>("issueDigit");
        QTest::addColumn<QString>("message");
        // Customer 2 is at issue count 2, so a card with digit 1 has been replaced by a newer one.
        // Customer 99 is not in the store at all.
        QTest::newRow("reissued") << 2u << 1 << Reissued;
        QTest::newRow("unknown number") << 99u << 0 << QStringLiteral("고객번호[00099]을 찾을 수 없습니다.");
    }
    void refusedCards()
    {
        QFETCH(quint32, customer);
        QFETCH(int, issueDigit);
        QFETCH(QString, message);
        startIdentified();
        Tp3700Device::Card issued;
        issued.customer = customer;
        issued.issueDigit = issueDigit;
        send(device.InsertCard(issued));
        QCOMPARE(store->prompter.shown, QStringList{message});
        // Refused cards go straight back: no print, no issue and no buzzer frame.
        QCOMPARE(device.Frames(), QList<QByteArray>{Eject});
        QVERIFY(host->sold.isEmpty());
        QVERIFY(!card.CardInTerminal);

        // A later sale for that customer prints nothing on the card that left.
        terminal->SaleFollowUp(sell(two, 1000, 10));
        settle();
        QCOMPARE(device.Frames(), QList<QByteArray>{Eject});
    }

    // Until the terminal has identified itself as terminal 1 every card is refused.
    void cardFromAnUnknownTerminal_data()
    {
        QTest::addColumn<QByteArray>("identity");
        QTest::addColumn<int>("id");
        QTest::newRow("before identification") << QByteArray() << 0;
        QTest::newRow("terminal 2") << QByteArray("00002") << 2;
    }
    void cardFromAnUnknownTerminal()
    {
        QFETCH(QByteArray, identity);
        QFETCH(int, id);
        terminal->Start(1);
        if (identity.isEmpty()) {
            QTest::qWait(50);
            // Takes the program's 'O' off the line. Otherwise the next settle() would pass it to
            // the device, which would then identify itself after all.
            pty->received(); // the terminal does not answer
        } else {
            // What the simulated terminal will answer to the 'O'.
            device.identity = identity;
            settle();
        }
        QCOMPARE(terminal->TerminalId, id);
        // A blank card and an issued one take different paths in the program, and both must be
        // stopped by the identity check. Customer 7 exists, so the number is not the reason for
        // the refusal.
        send(device.InsertBlank());
        Tp3700Device::Card known;
        known.customer = 7;
        send(device.InsertCard(known));
        QCOMPARE(store->prompter.shown, QStringList(2, WrongTerminal.arg(id)));
        QCOMPARE(framesOf('X').size(), 2);
        QVERIFY(!card.CardInTerminal && !card.NewCard);
        QVERIFY(host->sold.isEmpty());
    }

    void negativeBalanceIsSentAsZero()
    {
        // The sale below adds no points, so the balance stays at -500. The eight-digit sum fields
        // have no place for a sign and get zeros, while the printed text still shows the true
        // -500.
        Exec(Store(), "UPDATE Gomast SET BonusJanPay = -500 WHERE Num = ?", {seven});
        startIdentified();
        send(device.InsertBlank());
        terminal->SaleFollowUp(sell(seven, 2000, 0));
        settle();
        // Byte 16 is where the sum starts: 2 + 1 + 1 + 3 + 7 + 2. In the print frame it starts at
        // byte 4, after the line number. value(0) gives an empty array if no frame was sent, so
        // the comparison fails instead of the program stopping.
        QCOMPARE(framesOf('I').value(0).mid(16, 8), QByteArray("00000000"));
        QCOMPARE(framesOf('P').value(0).mid(4, 8), QByteArray("00000000"));
        QCOMPARE(framesOf('P').value(0).mid(12, 50), johab(" 0305       2,000             0          -500"));
    }

    // A card the terminal reads as a third type is reported and given back;
    // it is no card record.
    void foreignCardType_data()
    {
        QTest::addColumn<char>("kind");
        QTest::newRow("issued card") << 'r';
        QTest::newRow("full card") << 'g';
    }
    void foreignCardType()
    {
        QFETCH(char, kind);
        startIdentified();
        // A recognisable record set beforehand, to show that the refused card does not overwrite
        // it.
        terminal->LastCardRecord = Tp3700CardRecord{1, 1, 5, 9, 10};
        // The stripe is well formed except for its first digit, the card type 2.
        send(device.ReportCardData(kind, "21-----00000071200001500"));
        QCOMPARE(store->prompter.shown, QStringList{"ERROR: 알수없는 카드종류"});
        // The card is given back first and the buzzer sounds after it. The log gets a line for the
        // buzzer but none for the eject.
        QCOMPARE(device.Frames(), (QList<QByteArray>{Eject, tp3700::Frame('F', "2")}));
        QCOMPARE(terminal->LastCardRecord, (Tp3700CardRecord{1, 1, 5, 9, 10}));
        QVERIFY(host->sold.isEmpty() && !card.CardInTerminal);
        QCOMPARE(host->log, QStringList{"Buzzer-> OK!!"});
    }

    void noSaleGivesTheCardBack()
    {
        startIdentified();
        // The window opens and closes and stores nothing, so SaleFollowUp() gets no sale.
        host->saleWindow = [] {}; // closed without a sale
        Tp3700Device::Card known;
        known.customer = 7;
        known.issueDigit = 0;
        send(device.InsertCard(known));
        QCOMPARE(host->sold, QList<qint64>{seven});
        // The card stays in the terminal after the window has closed; it is SaleFollowUp() that
        // gives it back.
        QVERIFY(card.CardInTerminal);
        terminal->SaleFollowUp(std::nullopt);
        settle();
        QCOMPARE(device.Frames(), QList<QByteArray>{Eject});
        QVERIFY(!card.CardInTerminal);
        // The card has been marked as gone, so a second call must not send another eject.
        terminal->SaleFollowUp(std::nullopt); // nothing more
        settle();
        QCOMPARE(device.Frames().size(), 1);
    }

    void saleForAnotherCustomerGivesTheCardBack()
    {
        startIdentified();
        std::optional<SaleResult> stored;
        // The operator moved to another customer.
        host->saleWindow = [&] { stored = sell(two, 1000, 10); };
        Tp3700Device::Card known;
        known.customer = 7;
        send(device.InsertCard(known));
        terminal->SaleFollowUp(stored);
        settle();
        QCOMPARE(store->prompter.shown, QStringList{"카드번호가 다릅니다."});
        QCOMPARE(device.Frames(), QList<QByteArray>{Eject});
    }

    // A card that cannot be issued leaves the customer's issue count, and so
    // the card already in the customer's hands, as it was.
    void cardThatCannotBeIssued()
    {
        // One more than eight digits can hold. The sum is checked before anything is written, so
        // no 'I' frame goes out.
        Exec(Store(), "UPDATE Gomast SET BonusJanPay = 100000000 WHERE Num = ?", {seven});
        startIdentified();
        send(device.InsertBlank());
        terminal->SaleFollowUp(sell(seven, 1000, 10));
        settle();
        // Had the count gone up, the customer's present card would be refused as reissued from now
        // on.
        QCOMPARE(issueCount(seven), 0);
        QCOMPARE(device.Frames(), QList<QByteArray>{Eject});
        QCOMPARE(host->log, (QStringList{"NEW CARD IN", "IssueCard-> SUM RANGE( 0 ~ 99999999 )", "Eject-> OK!!"}));
    }

    void fullCardIsGivenBack()
    {
        startIdentified();
        Tp3700Device::Card full;
        full.customer = 7;
        full.lineField = 40;
        full.sum = 800;
        send(device.InsertFull(full));
        QCOMPARE(store->prompter.shown, QStringList{"인쇄할 라인이 없습니다. 새 카드로 교체하세요"});
        // Ejected before any sale window opens. The operator sees the message, but the buzzer does
        // not sound.
        QCOMPARE(device.Frames(), QList<QByteArray>{Eject});
        QCOMPARE(host->log,
                 (QStringList{"    Card Type: 1", "    Issue Cnt: 0", "    Cust ID  : 7", "    Line NO  : 36",
                              "    SUM      : 800", "Eject-> OK!!"}));
        // A full card is still a valid record and is kept, unlike the card of a foreign type.
        QCOMPARE(terminal->LastCardRecord, (Tp3700CardRecord{1, 0, 7, 36, 800}));
    }

    // An issued card put in while a long operation runs waits in the
    // terminal: nothing is looked up and no sale window opens inside the run
    // (which outlasts the terminal's second between two looks). Once it is
    // over, and the run's closing message is closed, the card is taken on
    // the store as the run left it, unless the card went out first.
    void cardInDuringALongOperationWaitsForItsEnd_data()
    {
        QTest::addColumn<bool>("reissued"); // the run (a restore) raised the customer's issue count
        QTest::addColumn<bool>("ejected");  // the operator pressed "배출" as the run ended
        QTest::addColumn<bool>("message");  // the run ends with a message over the main window
        QTest::newRow("sold after the run") << false << false << false;
        QTest::newRow("sold once the run's message is closed") << false << false << true;
        QTest::newRow("refused after the run") << true << false << false;
        QTest::newRow("ejected before its look") << false << true << false;
    }
    void cardInDuringALongOperationWaitsForItsEnd()
    {
        QFETCH(bool, reissued);
        QFETCH(bool, ejected);
        QFETCH(bool, message);
        startIdentified();
        std::optional<SaleResult> stored;
        // In the rows where the card is refused or ejected this must not run; host->sold shows
        // whether it did.
        host->saleWindow = [&] { stored = sell(seven, 3000, 30); };
        Tp3700Device::Card issued;
        issued.customer = 7;
        // The card goes in while the transaction is open. A look at the store from inside the run
        // would see changes that are not yet committed. A failed check leaves this lambda before
        // commit().
        const LongOperation restore{false, [&](const ProgressReport &) {
                                        Transaction transaction(Store());
                                        // The card carries digit 0. Once the count is 1 it no
                                        // longer matches, so the look after the run must refuse
                                        // it.
                                        if (reissued)
                                            Exec(Store(), "UPDATE Gomast SET IssueCnt = 1 WHERE Num = ?", {seven});
                                        send(device.InsertCard(issued));
                                        // Longer than the second between two looks, so at least
                                        // one look falls inside the run and has to pass without
                                        // touching the card.
                                        QTest::qWait(1200);
                                        QVERIFY(host->sold.isEmpty());
                                        QVERIFY(store->prompter.shown.isEmpty());
                                        QVERIFY(device.Frames().isEmpty());
                                        transaction.commit();
                                    }};
        QCOMPARE(RunOperation(restore, {}), OperationOutcome::Done);
        // Pressed at once, before the next look can come. The waiting card must then be forgotten,
        // and not sold to after it has left.
        if (ejected)
            terminal->EjectButton();
        if (message) {
            // open() shows the message and returns, so the event loop and the looks go on below
            // it. The dialog closes when this block ends.
            QDialog done(host.get());
            done.open();
            QTest::qWait(1200);
            QVERIFY(host->sold.isEmpty());
        }
        // Leaves time for the look that takes the card; settle() then answers what that look
        // wrote.
        QTest::qWait(1200);
        settle();
        if (ejected) {
            QVERIFY(host->sold.isEmpty());
            QVERIFY(store->prompter.shown.isEmpty());
            // Exactly one eject: the later look must not send a second one for the card that is
            // gone.
            QCOMPARE(device.Frames(), QList<QByteArray>{Eject});
        } else if (reissued) {
            QVERIFY(host->sold.isEmpty());
            QCOMPARE(store->prompter.shown, QStringList{Reissued});
            QCOMPARE(device.Frames(), QList<QByteArray>{Eject});
            QVERIFY(!card.CardInTerminal);
        } else {
            // The sale window opened after the run, and the sale is printed on the card.
            QCOMPARE(host->sold, QList<qint64>{seven});
            // The window has closed, yet the card is still held until SaleFollowUp() prints the
            // sale.
            QVERIFY(card.CardInTerminal);
            terminal->SaleFollowUp(stored);
            settle();
            QCOMPARE(framesOf('P').size(), 1);
            QCOMPARE(device.Frames().last(), Eject);
            QVERIFY(store->prompter.shown.isEmpty());
        }
    }

    // A card arriving during the pause after the identification is handled
    // after the display text, as the terminal sent them.
    void resultsDuringThePauseKeepTheirOrder()
    {
        terminal->Start(1);
        QTest::qWait(50);
        // Reads the 'O' off the line and throws away the device's answer to it. The answer is
        // written by hand below, so that a card can follow it directly.
        QCOMPARE(device.Receive(pty->received()).size(), 1);
        host->log.clear();
        // The identity and the blank card go out in one write, so the card's report is there
        // before the pause is over.
        pty->send(device.Reply('i', "00001").first() + device.InsertBlank().first());
        // Waits for the log line and not for a quiet line, as settle() would answer frames that
        // this test leaves unanswered.
        QTRY_VERIFY(host->log.contains("NEW CARD IN"));
        // The display text must come before the card. Handled at once, the card could meet a
        // terminal that has not been identified yet and be refused.
        QCOMPARE(host->log,
                 (QStringList{"USER ID: TERMINAL ID(00), DOWNLOAD ID(001)", "ShowLCD-> OK!!", "NEW CARD IN"}));
        QVERIFY(card.CardInTerminal && card.NewCard);
        QVERIFY(store->prompter.shown.isEmpty());
    }

    void errorsAndStatuses_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("log");
        const QStringList buzzer{"Buzzer-> OK!!"};
        // An error is shown to the operator and sounds the buzzer. The statuses further down are
        // only logged.
        QTest::newRow("e d") << 'e' << QByteArray("d") << QStringList{"ERROR: 카드 걸림"} << buzzer;
        QTest::newRow("e v") << 'e' << QByteArray("v") << QStringList{"ERROR: 비밀번호 틀림"} << buzzer;
        QTest::newRow("e f") << 'e' << QByteArray("f") << QStringList{"ERROR: WRONG TEMPERATURE[이상 기온]"}
                             << buzzer;
        QTest::newRow("o W") << 'o' << QByteArray("W") << QStringList{} << QStringList{"STATUS: COMPLETE"};
        QTest::newRow("o X") << 'o' << QByteArray("X") << QStringList{}
                             << QStringList{"STATUS: CAN NOT RECEIVE COMMAND"};
        // A status without a text of its own is logged as its letter.
        QTest::newRow("o R") << 'o' << QByteArray("R") << QStringList{} << QStringList{"STATUS: R"};
        // The blanks are taken out first: 22 bytes hold 18 digits. The log gives that count but
        // shows just the first 15 of them.
        QTest::newRow("q") << 'q' << QByteArray("1234 5678 9012 3456 78") << QStringList{}
                           << QStringList{"INPUT VALUE: 18Bytes(123456789012345)"};
        // A terminal that asks for its data gets the initial settings again, without a new opening
        // of the port.
        QTest::newRow("s") << 's' << QByteArray() << QStringList{}
                           << QStringList{"TERMINAL NEED DOWNLOAD DATA", "SetInitial-> OK!!"};
    }
    void errorsAndStatuses()
    {
        QFETCH(char, kind);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, log);
        startIdentified();
        send(device.Reply(kind, data));
        QCOMPARE(store->prompter.shown, shown);
        QCOMPARE(host->log, log);
        // One beep for each message shown, and so none for a status.
        QCOMPARE(device.Buzzes(), shown.size());
    }

    // What the driver never reports still has its line in the log and its texts.
    void unknownKindsAndTexts()
    {
        startIdentified();
        // Called directly, past the driver. Kind and value are both logged as numbers, so 'Z'
        // appears as 90 and 'y' with 'k' as 121 and 107.
        terminal->ResultMessage('Z', 5);
        terminal->ResultMessage('y', 'k');
        QCOMPARE(host->log, (QStringList{"UNKNOWN: 90, 5", "UNKNOWN: 121, 107"}));
        QCOMPARE(Tp3700Terminal::ErrorMessage('F'), QString("ERROR: 데이터 길이 오류"));
        // A code without a text is shown as the letter itself, so that no error goes by without a
        // message.
        QCOMPARE(Tp3700Terminal::ErrorMessage('z'), QString("ERROR: z"));
        // The result codes are letters given as numbers: 66 is 'B' and 75 is 'K'. 76 has no text,
        // and its letter L takes the place.
        QCOMPARE(Tp3700Terminal::ResultLogText("IssueCard", 66),
                 QString("IssueCard-> CUSTOMER ID RANGE( 7 or 9 )"));
        QCOMPARE(Tp3700Terminal::ResultLogText("PortOpen", 75), QString("PortOpen-> PORT RANGE( 1 ~ )"));
        QCOMPARE(Tp3700Terminal::ResultLogText("IssueCard", 76), QString("IssueCard-> L"));
    }
};

// The host window and the dialog are widgets, so this test needs a full application object and not
// the guiless one.
QTEST_MAIN(TstTp3700Terminal)
#include "tst_tp3700terminal.moc"
