/*
 * Feeds reader bytes to TakeReaderLine in pieces and checks both the number it returns and the
 * text left in the CardBuffer. The buffer carries an unfinished line from one call to the next, so
 * one buffer must serve a whole sequence of reads. A carriage return ends a line, and the number
 * is then cut from it by a start position counted from 1 and a length. A call gives at most one
 * number, and a line holding a byte outside printable ASCII gives none.
 */
#include "devices/CardReaderProtocol.h"

#include <QTest>

using namespace kivotra;

class TstCardReaderProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs linesAndCuts once for each row here. The numbers column lists the results of
    // all pieces in order, and left is what the buffer holds after the last one.
    void linesAndCuts_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("left");

        QTest::newRow("ten digits, defaults")
            << QByteArrayList{"0000312345\r"} << 1 << 5 << QStringList{"00003"} << QString();
        QTest::newRow("in pieces") << QByteArrayList{"00", "0031", "2345", "\r"} << 1 << 5 << QStringList{"00003"}
                                   << QString();
        // Start 2 skips the ';' and length 10 stops before the '?', so only the digits remain.
        QTest::newRow("window inside the line")
            << QByteArrayList{";1234567890?\r"} << 2 << 10 << QStringList{"1234567890"} << QString();
        QTest::newRow("short line gives what is there")
            << QByteArrayList{"123\r"} << 2 << 5 << QStringList{"23"} << QString();
        // An empty string is still a result: the list holds one empty entry, unlike the empty list
        // expected when a line is incomplete or refused.
        QTest::newRow("start beyond the end") << QByteArrayList{"123\r"} << 7 << 5 << QStringList{""} << QString();
        QTest::newRow("empty line") << QByteArrayList{"\r"} << 1 << 5 << QStringList{""} << QString();
        // One read is one lookup: the second card of a double swipe is not sold.
        QTest::newRow("two cards in one read")
            << QByteArrayList{"11111\r22222\r"} << 1 << 5 << QStringList{"11111"} << QString();
        QTest::newRow("next card begun")
            << QByteArrayList{"11111\r222"} << 1 << 5 << QStringList{"11111"} << QString("222");
        QTest::newRow("no CR yet") << QByteArrayList{"12345", "678"} << 1 << 5 << QStringList{}
                                   << QString("12345678");
        // Line noise is never offered as a number.
        QTest::newRow("control byte") << QByteArrayList{"000\x12"
                                                        "12\r"}
                                      << 1 << 5 << QStringList{} << QString();
        // The bad byte comes one read before the carriage return, so the refusal must still hold
        // when a later call completes the line.
        QTest::newRow("byte outside ASCII, in pieces")
            << QByteArrayList{"0\xff", "0012\r"} << 1 << 5 << QStringList{} << QString();
        // The length 6 is needed to keep the NUL, since a plain literal would end at it. The
        // window covers only 00012, yet the line is refused because all of it is checked.
        QTest::newRow("NUL beyond the number's window")
            << QByteArrayList{QByteArray("00012\0", 6) + "\r"} << 1 << 5 << QStringList{} << QString();
        // A refused line does not use up the read's one lookup, so the good line after it is still
        // returned.
        QTest::newRow("noise line, then a swipe in the same read")
            << QByteArrayList{"\x12\x12\r00003\r"} << 1 << 5 << QStringList{"00003"} << QString();
        QTest::newRow("noise line, then a swipe in the next read")
            << QByteArrayList{"\n\r", "00003\r"} << 1 << 5 << QStringList{"00003"} << QString();
    }
    void linesAndCuts()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(int, start);
        QFETCH(int, length);
        CardBuffer buffer;
        QStringList numbers;
        // Calls that return nothing add no entry, so the list shows how many lookups took place
        // but not which piece caused them.
        for (const QByteArray &piece : pieces)
            if (const std::optional<QString> number = TakeReaderLine(buffer, piece, start, length))
                numbers << *number;
        QTEST(numbers, "numbers");
        QTEST(buffer.text(), "left");
    }

    // The buffer holds 00 before the read, so the line becomes 000071234 and its first five
    // characters are 00007.
    void typedCharactersJoinTheReadersLine()
    {
        CardBuffer buffer;
        buffer.append("00");
        QCOMPARE(TakeReaderLine(buffer, "0071234\r", 1, 5), std::optional<QString>("00007"));
    }

    // A reader stuck without CR: memory stays bounded, and the overlong line
    // keeps its last characters, so the swipe that ends it still gives its
    // one lookup, as does every read after it.
    void overlongLineKeepsItsEnd()
    {
        CardBuffer buffer;
        const QByteArray noise(100'000, '7');
        // A million characters go in without a carriage return, and each call must return nothing
        // while the buffer stays at its capacity.
        for (int i = 0; i < 10; ++i)
            QVERIFY(!TakeReaderLine(buffer, noise, 1, 5));
        QCOMPARE(buffer.text().size(), CardBuffer::Capacity);
        QCOMPARE(TakeReaderLine(buffer, "\r", 1, 5), std::optional<QString>("77777"));
        QVERIFY(buffer.text().isEmpty());
        QCOMPARE(TakeReaderLine(buffer, "54321\r", 1, 5), std::optional<QString>("54321"));

        // Both lines arrive in one read, so the overlong one takes the lookup and 12345 is
        // dropped.
        QCOMPARE(TakeReaderLine(buffer, noise + "\r" + "12345\r", 1, 5), std::optional<QString>("77777"));
        // 4,200 noise bytes, then a swipe: the line's last 256 characters
        // end with the swipe's ten.
        QVERIFY(!TakeReaderLine(buffer, QByteArray(4'200, 'x'), 247, 5));
        // Of 4,210 characters the last 256 stay: 246 of the noise, then the swipe's ten, which
        // therefore begin at position 247.
        QCOMPARE(TakeReaderLine(buffer, "0000100000\r", 247, 5), std::optional<QString>("00001"));
        // The completed line has left the buffer, so position 1 is the start of the new swipe
        // again.
        QCOMPARE(TakeReaderLine(buffer, "0000200000\r", 1, 5), std::optional<QString>("00002"));
    }
};

QTEST_APPLESS_MAIN(TstCardReaderProtocol)
#include "tst_cardreaderprotocol.moc"
