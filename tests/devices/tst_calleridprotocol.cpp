/*
 * Feeds CallerIdProtocol bytes in chosen pieces and checks which numbers come out and what stays
 * pending, then checks how CallerNumber turns received text into a dashed phone number. The
 * functions ending in _data fill tables, and Qt Test runs the function of the same name without
 * that ending once for each row. Columns are looked up by name, so a renamed column has to change
 * in both functions. One protocol object takes all pieces of a row, which lets a message begun in
 * one piece finish in a later one.
 */
#include "devices/CallerIdProtocol.h"

#include <QTest>

using namespace kivotra;

class TstCallerIdProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messages_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<QStringList>("numbers"); // one per complete message
        QTest::addColumn<QByteArray>("pending");

        const QByteArray call = "SEEID\r\nDate:12-15\r\nNumber:01012345678\r\nEnd\r\n";
        QTest::newRow("whole") << QByteArrayList{call} << QStringList{"01012345678"} << QByteArray();
        // The call is 44 bytes long. The cut at 9 falls inside "Date" and the one at 29 after the
        // number's "010"; the third piece takes the remaining 15 bytes with the end mark. mid(51)
        // lies past the end and is empty, so an empty read must not report the message again.
        QTest::newRow("in pieces, handled once at the end mark")
            << QByteArrayList{call.left(9), call.mid(9, 20), call.mid(29, 22), call.mid(51)}
            << QStringList{"01012345678"} << QByteArray();
        // No single piece holds the whole mark, so it can be found only in the joined bytes.
        QTest::newRow("end mark split")
            << QByteArrayList{"Number:0212345678\r\nEn", "d\r", "\n"} << QStringList{"0212345678"} << QByteArray();
        // A message with no number is still reported, with an empty one, so the count of messages
        // matches the count of end marks.
        QTest::newRow("without Number:") << QByteArrayList{"RING\r\nEnd\r\n"} << QStringList{""} << QByteArray();
        QTest::newRow("first Number: counts")
            << QByteArrayList{"Number:111\r\nNumber:222\r\nEnd\r\n"} << QStringList{"111"} << QByteArray();
        QTest::newRow("two calls in one read, a third begun")
            << QByteArrayList{"Number:1\r\nEnd\r\nNumber:2\r\nEnd\r\nNumb"} << QStringList{"1", "2"}
            << QByteArray("Numb");
        QTest::newRow("half a message waits")
            << QByteArrayList{"Number:0101\r\nEn"} << QStringList{} << QByteArray("Number:0101\r\nEn");
        QTest::newRow("End without CR LF is not the end")
            << QByteArrayList{"Number:1\r\nEnd\n"} << QStringList{} << QByteArray("Number:1\r\nEnd\n");
        // The CR LF that stops the number belongs to the end mark here, so the mark's letters
        // become part of the number.
        QTest::newRow("number runs to the end mark")
            << QByteArrayList{"Number:0101234End\r\n"} << QStringList{"0101234End"} << QByteArray();
    }
    void messages()
    {
        QFETCH(QByteArrayList, pieces);
        CallerIdProtocol protocol;
        QStringList numbers;
        QString lastText;
        for (const QByteArray &piece : pieces)
            for (const auto &m : protocol.receive(piece)) {
                numbers << m.number;
                lastText = m.text;
            }
        QTEST(numbers, "numbers");
        QTEST(protocol.pending(), "pending");
        if (!numbers.isEmpty())
            QVERIFY(lastText.endsWith("End\r\n"));
    }

    // A box that never sends the end mark cannot fill the memory, and the
    // next whole message is still read.
    void endlessNoiseStaysBounded()
    {
        CallerIdProtocol protocol;
        for (int i = 0; i < 1000; ++i) {
            QVERIFY(protocol.receive(QByteArray(4096, 'x')).isEmpty());
            QVERIFY(protocol.pending().size() <= CallerIdProtocol::Capacity);
        }
        // The buffer still holds noise at this point. When it overflows, old bytes have to give
        // way to new ones, or this number and its end mark would be lost.
        const auto messages = protocol.receive("\r\nNumber:0311234567\r\nEnd\r\n");
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].number, QString("0311234567"));
        QVERIFY(messages[0].text.size() <= CallerIdProtocol::Capacity);
    }

    void callerNumbers_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("number");
        QTest::newRow("mobile") << "01012345678"
                                << "010-1234-5678";
        // Ten digits beginning with 02 split 2-4-4, while the eleven of the mobile row split
        // 3-4-4.
        QTest::newRow("Seoul") << "0212345678"
                               << "02-1234-5678";
        QTest::newRow("no area code") << "5551234"
                                      << "555-1234";
        // The dash and letters go first, leaving 01012345678, which is then grouped like the
        // mobile row.
        QTest::newRow("letters dropped") << "010-ab12c345678"
                                         << "010-1234-5678";
        QTest::newRow("too short") << "12345"
                                   << "";
        QTest::newRow("withheld") << "P"
                                  << "";
        // Too many digits give an empty result, as too few do, and not a shortened number.
        QTest::newRow("200 digits") << QString(200, '1') << "";
    }
    void callerNumbers()
    {
        QFETCH(QString, received);
        QTEST(CallerNumber(received), "number");
    }
};

// No application object is created, so tests added here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TstCallerIdProtocol)
#include "tst_calleridprotocol.moc"
