// The TP3700 driver on a real serial line over a pseudo-terminal: the checks
// and result codes of its operations, and how it takes the terminal's replies.
#include "PtyDevice.h"
#include "devices/SerialLine.h"
#include "devices/TP3XXProcess.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "support/TestFolders.h"

#include <QTest>
#include <functional>

using namespace kivotra;
using namespace kivotra::test;
using kivotra::tools::PtyDevice;

namespace {

using Result = std::pair<char, Tp3700Data>;

// The check byte is the exclusive or of the whole frame, STX and ETX included. For 'O' without
// data: 0x02 ^ 0x4f ^ 0x03 = 0x4e.
QByteArray frame(char letter, const QByteArray &data = {})
{
    // STX is made a QByteArray first, because adding two char values would be integer arithmetic,
    // not concatenation.
    QByteArray f = QByteArray(1, '\x02') + letter + data + '\x03';
    char check = 0;
    for (const char b : f)
        check ^= b;
    return f + check;
}

const QByteArray Ack(1, '\x06');

// A one-letter reply data in a readable form for comparing results.
QString describe(const Result &r)
{
    QString text(QLatin1Char(r.first));
    if (const char *c = std::get_if<char>(&r.second))
        text += QLatin1Char(*c);
    else if (const int *n = std::get_if<int>(&r.second))
        text += QString::number(*n);
    else if (const auto *k = std::get_if<Tp3700KeyedInput>(&r.second))
        text += QStringLiteral("%1:%2").arg(k->Length).arg(QString::fromLatin1(k->Text));
    else if (const auto *card = std::get_if<Tp3700CardRecord>(&r.second))
        text += QStringLiteral("%1/%2/%3/%4/%5")
                    .arg(card->CardType)
                    .arg(card->IssueDigit)
                    .arg(card->CustomerNumber)
                    .arg(card->Line)
                    .arg(card->Sum);
    return text;
}

} // namespace

class TstTp3700Driver : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolders> folders;
    std::unique_ptr<PtyDevice> pty;
    std::unique_ptr<TDumyClass> driver;
    QList<Result> results;
    QByteArray sent;

    // Everything the driver wrote so far.
    QByteArray &written()
    {
        sent += pty->received();
        return sent;
    }
    QStringList described() const
    {
        QStringList list;
        for (const Result &r : results)
            list << describe(r);
        return list;
    }
    // Input goes straight into the driver, not through the pseudo-terminal, so a test decides
    // exactly where one read ends and the next begins. The driver's output is still observed on
    // the line.
    void receive(const QByteArray &bytes) { driver->Receive(bytes); }

private Q_SLOTS:
    void init()
    {
        folders = std::make_unique<TestFolders>();
        pty = std::make_unique<PtyDevice>();
        // Written before the driver exists, with COM3 as the only port. That is why opening port 4
        // fails below.
        QVERIFY(IniFile(SettingsFilePath()).writeValues("Ports", {{"COM3", pty->slavePath()}}));
        driver = std::make_unique<TDumyClass>();
        // The connection ends with the driver, but results and sent belong to the fixture and
        // would carry over into the next test if they were not cleared.
        connect(driver.get(), &TDumyClass::message, this, [this](char kind, const Tp3700Data &data) {
            results << Result{kind, data};
        });
        results.clear();
        sent.clear();
    }
    void cleanup()
    {
        driver.reset();
        pty.reset();
        folders.reset();
    }

    void portOpen()
    {
        QCOMPARE(driver->CheckTerminal(), int(TDumyClass::Failed)); // nothing open yet
        QCOMPARE(driver->PortOpen(0), int(TDumyClass::PortRange));
        QCOMPARE(driver->PortOpen(4), int(TDumyClass::Failed)); // COM4 names no device here
        QCOMPARE(driver->PortOpen(3), int(TDumyClass::Ok));
        QCOMPARE(pty->lineMode(), QString("8N1"));
        QCOMPARE(driver->Line().settings().baud, 9600);
        QCOMPARE(driver->PortOpen(3), int(TDumyClass::Ok));
        QCOMPARE(driver->PortOpen(5), int(TDumyClass::Ok)); // stays on its port
        QCOMPARE(driver->Line().portName(), QString("COM3"));
        QCOMPARE(driver->CheckTerminal(), int(TDumyClass::Ok));
        // The one frame written in this test. The first CheckTerminal had no open port, and
        // opening again sends nothing.
        QTRY_COMPARE(written().toHex(' '), QByteArray("02 4f 03 4e"));
    }

    // Every operation's checks: a refused call writes nothing.
    void checksAndResultCodes()
    {
        QCOMPARE(driver->PortOpen(3), 0);
        const auto issue = [](int mode, int digit, quint32 number, quint32 sum) {
            Tp3700IssueRecord r;
            r.CardMode = mode;
            r.IssueDigit = digit;
            r.CustomerNumber = number;
            r.Sum = sum;
            return r;
        };
        const auto print = [this](int line, quint32 sum) {
            Tp3700PrintRecord r{line, sum, {}};
            // The record needs a name because PrintCard changes its Line.
            return driver->PrintCard(r);
        };
        struct Case {
            const char *name;
            std::function<int()> call;
            int code;
        };
        // The order matters: the first two calls rely on no settings having been accepted yet, and
        // the ones after "settings" rely on number format 0, which limits customer numbers to
        // seven digits.
        const QList<Case> cases = {
            {"issue before settings", [&] { return driver->IssueCard(issue(1, 1, 7, 0)); }, 65},
            {"print before settings", [&] { return print(6, 0); }, 65},
            {"number format 2",
             [&] {
                 return driver->SetInitial({2, 1, 1, {}});
             },
             66},
            {"download id 0",
             [&] {
                 return driver->SetInitial({0, 1, 0, {}});
             },
             67},
            {"download id 1000",
             [&] {
                 return driver->SetInitial({0, 1, 1000, {}});
             },
             67},
            {"print mode 2",
             [&] {
                 return driver->SetInitial({0, 2, 1, {}});
             },
             73},
            {"settings",
             [&] {
                 return driver->SetInitial({0, 1, 1, {}});
             },
             0},
            {"buzzer 0", [&] { return driver->Buzzer(0); }, 68},
            {"buzzer 10", [&] { return driver->Buzzer(10); }, 68},
            {"mark card", [&] { return driver->IssueCard(issue(3, 1, 7, 0)); }, 72},
            {"card mode 2", [&] { return driver->IssueCard(issue(2, 1, 7, 0)); }, 71},
            {"issue digit 10", [&] { return driver->IssueCard(issue(1, 10, 7, 0)); }, 76},
            {"8-digit customer", [&] { return driver->IssueCard(issue(1, 1, 10'000'000, 0)); }, 66},
            {"9-digit sum", [&] { return driver->IssueCard(issue(1, 1, 7, 100'000'000)); }, 69},
            {"line 5", [&] { return print(5, 0); }, 74},
            {"line 98", [&] { return print(98, 0); }, 74},
            {"print sum", [&] { return print(6, 100'000'000); }, 69},
        };
        for (const Case &c : cases)
            QVERIFY2(c.call() == c.code, c.name);
        // Gives a frame sent by mistake time to arrive. An immediate comparison would pass before
        // the bytes came through.
        QTest::qWait(50);
        QCOMPARE(written(), QByteArray());
        QVERIFY(driver->AwaitedJob().isEmpty());

        // At the edges everything goes out.
        QCOMPARE(driver->Buzzer(9), 0);
        QCOMPARE(driver->IssueCard(issue(1, 9, 9'999'999, 99'999'999)), 0);
        QCOMPARE(driver->AwaitedJob(), QByteArray("ISSUE"));
        Tp3700PrintRecord record{97, 99'999'999, {}};
        QCOMPARE(driver->PrintCard(record), 0);
        // A successful print moves the record's Line on by two, here from 97 to 99, the highest
        // value two digits can hold. This is why 98 is refused above.
        QCOMPARE(record.Line, 99);
        // The print has taken the place of the issue as the awaited job, although no completion
        // has come in.
        QCOMPARE(driver->AwaitedJob(), QByteArray("NORMALPRINT"));
        // The buzzer frame has 5 bytes, the issue frame 326 and the print frame 64. The checks
        // below use these lengths to find where each one starts.
        QTRY_COMPARE(written().size(), 5 + 326 + 64);
        QVERIFY(sent.startsWith(frame('F', "9")));
        // The seven digits of the customer number are followed by "06" and then by the eight
        // digits of the sum.
        QVERIFY(sent.mid(5, 24).endsWith("999999906"
                                         "99999999"));
        // Ten nines: eight from the sum and two from the line, which is sent as the raised 99 and
        // not as 97.
        QVERIFY(sent.mid(5 + 326).startsWith("\x02P9999999999"));

        // With nine-digit numbers the eighth digit is allowed.
        QCOMPARE(driver->SetInitial({1, 1, 1, {}}), 0);
        QCOMPARE(driver->IssueCard(issue(1, 1, 999'999'999, 0)), 0);
        QCOMPARE(driver->IssueCard(issue(1, 1, 1'000'000'000, 0)), 66);
    }

    // Replies are taken as the terminal sends them: each complete frame is
    // acknowledged at once and its result reported after the bytes are taken.
    void replies_data()
    {
        // Each piece is handed over in a separate call. The count of acknowledgements can exceed
        // the number of results, because a complete frame is acknowledged even if its content is
        // not reported.
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("acks");
        QTest::newRow("identification") << QList<QByteArray>{frame('i', "00001")} << QStringList{"i1"} << 1;
        // Only the first five digits are used, so "12345678" is reported as 12345.
        QTest::newRow("identification, then more")
            << QList<QByteArray>{frame('i', "12345678")} << QStringList{"i12345"} << 1;
        QTest::newRow("garbled identification")
            << QList<QByteArray>{frame('i', "0a001"), frame('i', "")} << QStringList{} << 2;
        // The check byte of the first frame comes in the same read as the start of the second.
        // Neither may be lost or be taken for part of the other.
        QTest::newRow("split across reads")
            << QList<QByteArray>{"\x02", "j", "\x03", frame('j').right(1) + frame('s').left(3), frame('s').mid(3)}
            << QStringList{"j", "s"} << 2;
        QTest::newRow("errors") << QList<QByteArray>{frame('e', "d") + frame('e', "v") + frame('e', "z")
                                                     + frame('e')}
                                << QStringList{"ed", "ev"} << 4;
        QTest::newRow("statuses") << QList<QByteArray>{frame('o', "W") + frame('o', "C") + frame('o', "Z")}
                                  << QStringList{"oW", "oC"} << 3;
        // The blanks are removed before counting, so the length reported is 4 and not 8.
        QTest::newRow("keyed value") << QList<QByteArray>{frame('q', " 12 34 ")} << QStringList{"q4:1234"} << 1;
        // Check bytes that look like STX, ETX and ACK still end their frame.
        QTest::newRow("check byte STX")
            << QList<QByteArray>{frame('q', "A3") + frame('j')} << QStringList{"q2:A3", "j"} << 2;
        // For "A2" the check byte works out as 0x02 ^ 0x71 ^ 0x41 ^ 0x32 ^ 0x03 = 0x03. Were it
        // taken for an ETX, the following frame would be read from the wrong place.
        QTest::newRow("check byte ETX")
            << QList<QByteArray>{frame('q', "A2") + frame('j')} << QStringList{"q2:A2", "j"} << 2;
        QTest::newRow("check byte ACK")
            << QList<QByteArray>{frame('q', "A7"), frame('j')} << QStringList{"q2:A7", "j"} << 2;
        // Control bytes outside a frame are skipped without an acknowledgement, hence one for the
        // frame alone.
        QTest::newRow("ACK and SI before")
            << QList<QByteArray>{"\x06", "\x0f" + frame('j')} << QStringList{"j"} << 1;
        QTest::newRow("noise before") << QList<QByteArray>{"xyz\x03\x03", frame('s')} << QStringList{"s"} << 1;
        // The last one is a frame without even a letter: STX, ETX and their check byte 0x01. It is
        // acknowledged like the others.
        QTest::newRow("unknown letters")
            << QList<QByteArray>{frame('Z', "123") + frame('a') + "\x02\x03\x01"} << QStringList{} << 3;
        // The data is type 1, digit 2, five dashes, number 0000007, then 12 and the sum 00001500.
        // The reported line is the two-digit value less 4: 12 gives 8, and 00 in the next row
        // gives -4.
        QTest::newRow("card") << QList<QByteArray>{frame('r', "12-----00000071200001500")}
                              << QStringList{"r1/2/7/8/1500"} << 1;
        QTest::newRow("full card") << QList<QByteArray>{frame('g', "34-----00012340000000000")}
                                   << QStringList{"g3/4/1234/-4/0"} << 1;
    }
    void replies()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QStringList, expected);
        QFETCH(int, acks);
        QCOMPARE(driver->PortOpen(3), 0);
        for (const QByteArray &piece : pieces) {
            receive(piece);
            // Results must come later through the event loop, so that a receiver of the message
            // cannot call back into the driver while it is still taking bytes.
            QVERIFY2(results.isEmpty(), "reported inside the receive handler");
        }
        QTRY_COMPARE(written(), QByteArray(acks, '\x06'));
        QCOMPARE(described(), expected);
        QVERIFY(driver->Pending().isEmpty());
    }

    // A card the program cannot read is reported as an error and given back
    // by the driver itself; no card is reported.
    void unreadableCardIsEjected_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        // A wrong card type gives "eG". Data of the wrong length or with something other than
        // digits in the number gives "eF". A readable card has 24 characters here; the overlong
        // one has 25.
        QTest::newRow("card type 2, r") << frame('r', "21-----00000071200001500") << "eG";
        QTest::newRow("card type 2, g") << frame('g', "21-----00000071200001500") << "eG";
        QTest::newRow("too long") << frame('r', "11-----000000712000015000") << "eF";
        QTest::newRow("damaged number") << frame('r', "11-----00?00071200001500") << "eF";
        QTest::newRow("empty") << frame('g') << "eF";
    }
    void unreadableCardIsEjected()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        QCOMPARE(driver->PortOpen(3), 0);
        receive(reply);
        // The acknowledgement of the reply goes out first, then the eject command, without a call
        // from the test.
        QTRY_COMPARE(written().toHex(' '), (Ack + frame('X')).toHex(' '));
        QCOMPARE(described(), QStringList{error});
    }

    void nineDigitCards()
    {
        QCOMPARE(driver->PortOpen(3), 0);
        QCOMPARE(driver->SetInitial({1, 1, 1, {}}), 0);
        // With nine-digit numbers the card data is two characters longer. The second reply still
        // has the seven-digit layout and is therefore rejected.
        receive(frame('r', "10-----1234567891200000001") + frame('r', "12-----00000071200001500"));
        QTRY_COMPARE(described(), (QStringList{"r1/0/123456789/8/1", "eF"}));
    }

    // The completion of a job reports the job: the issued card, then the
    // printed line; a completion nobody waits for is a plain status.
    void completionReportsTheAwaitedJob()
    {
        QCOMPARE(driver->PortOpen(3), 0);
        QCOMPARE(driver->SetInitial({0, 1, 1, {}}), 0);
        Tp3700IssueRecord issue;
        issue.IssueDigit = 1;
        issue.CustomerNumber = 7;
        issue.Sum = 300;
        QCOMPARE(driver->IssueCard(issue), 0);
        receive(frame('o', "W"));
        QTRY_COMPARE(results.size(), 1);
        QCOMPARE(results[0].first, 't');
        QCOMPARE(std::get<Tp3700IssueRecord>(results[0].second).CustomerNumber, 7u);

        Tp3700PrintRecord print{6, 300, "x"};
        QCOMPARE(driver->PrintCard(print), 0);
        // Both completions look the same. The first ends the print and reports it as 'u'; by the
        // second no job is awaited, so it comes through as a plain "oW".
        receive(frame('o', "W") + frame('o', "W"));
        QTRY_COMPARE(results.size(), 3);
        QCOMPARE(results[1].first, 'u');
        QCOMPARE(std::get<Tp3700PrintRecord>(results[1].second).Line, 8);
        QCOMPARE(describe(results[2]), QString("oW"));
        QVERIFY(driver->AwaitedJob().isEmpty());
    }

    // Endless noise or an unfinished frame never grows the buffer beyond its
    // bound, and a frame after it is read.
    void floodsAreBounded()
    {
        QCOMPARE(driver->PortOpen(3), 0);
        // The four kinds of flood are bytes outside a frame, a frame that does not end, repeated
        // frame starts and repeated acknowledgements. The bound is checked after every 97 bytes,
        // not just at the end.
        for (const QByteArray &flood : {QByteArray(5000, 'x'), "\x02" + QByteArray(5000, 'x'),
                                        QByteArray(5000, '\x02'), QByteArray(5000, '\x06')}) {
            for (qsizetype at = 0; at < flood.size(); at += 97) {
                receive(flood.mid(at, 97));
                QVERIFY(driver->Pending().size() <= TDumyClass::Capacity);
            }
            // As many filler bytes as the buffer can hold come before the frame, so a frame start
            // left over from the flood has to be given up before 'j' can be read.
            receive(QByteArray(TDumyClass::Capacity, 'y') + frame('j'));
        }
        QTRY_COMPARE(results.size(), 4);
        QCOMPARE(described(), QStringList(4, "j"));
    }
};

QTEST_GUILESS_MAIN(TstTp3700Driver)
#include "tst_tp3700driver.moc"
