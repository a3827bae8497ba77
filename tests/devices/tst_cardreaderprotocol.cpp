/*
 * Feeds TakeReaderLines pieces of card reader output and checks the numbers it cuts from finished
 * lines and the text it leaves in the CardBuffer. The caller owns the buffer and passes it to
 * every call, so a line can build up over several pieces until a CR ends it. The start position
 * counts from 1 and is followed by a length in characters. A finished line gives one entry even
 * when the window finds nothing in it.
 */
#include "devices/CardReaderProtocol.h"

#include <QTest>

using namespace kivotra;

class TstCardReaderProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        // Start 2 skips the semicolon and ten characters reach the 0, leaving out the question
        // mark. The second value is a length; as an end position, 10 would lose the last digit.
        QTest::newRow("window inside the line")
            << QByteArrayList{";1234567890?\r"} << 2 << 10 << QStringList{"1234567890"} << QString();
        QTest::newRow("short line gives what is there")
            << QByteArrayList{"123\r"} << 2 << 5 << QStringList{"23"} << QString();
        // The empty entry differs from an empty list: a line did end, but the window lies beyond
        // its three characters.
        QTest::newRow("start beyond the end") << QByteArrayList{"123\r"} << 7 << 5 << QStringList{""} << QString();
        QTest::newRow("empty line") << QByteArrayList{"\r"} << 1 << 5 << QStringList{""} << QString();
        QTest::newRow("two cards in one read")
            << QByteArrayList{"11111\r22222\r"} << 1 << 5 << QStringList{"11111", "22222"} << QString();
        QTest::newRow("next card begun")
            << QByteArrayList{"11111\r222"} << 1 << 5 << QStringList{"11111"} << QString("222");
        QTest::newRow("no CR yet") << QByteArrayList{"12345", "678"} << 1 << 5 << QStringList{}
                                   << QString("12345678");
        // The explicit length 5 is needed because the data starts with a zero byte. The literal is
        // split after \xff, as a hex escape would otherwise take in the digits 12. Each byte
        // becomes one Latin-1 character, and the LF does not end the line.
        QTest::newRow("noise bytes are characters") << QByteArrayList{QByteArray("\x00\xff"
                                                                                 "12\n",
                                                                                 5)
                                                                      + "\r"}
                                                    << 1 << 5
                                                    << QStringList{QString::fromLatin1("\0\xff"
                                                                                       "12\n",
                                                                                       5)}
                                                    << QString();
    }
    void linesAndCuts()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(int, start);
        QFETCH(int, length);
        CardBuffer buffer;
        QStringList numbers;
        // Numbers from all pieces are gathered in order, so a row does not show which piece
        // completed a line.
        for (const QByteArray &piece : pieces)
            numbers += TakeReaderLines(buffer, piece, start, length);
        QTEST(numbers, "numbers");
        QTEST(buffer.text(), "left");
    }

    // Text appended directly counts towards the window: 00 and 0071234 join to 000071234, whose
    // first five characters are 00007.
    void typedCharactersJoinTheReadersLine()
    {
        CardBuffer buffer;
        buffer.append("00");
        QCOMPARE(TakeReaderLines(buffer, "0071234\r", 1, 5), QStringList{"00007"});
    }

    // A reader stuck without CR: memory stays bounded, and the overlong line
    // keeps its last characters, so the swipe that ends it still gives its
    // one lookup, as does every line after it.
    void overlongLineKeepsItsEnd()
    {
        CardBuffer buffer;
        const QByteArray noise(100'000, '7');
        for (int i = 0; i < 10; ++i)
            QVERIFY(TakeReaderLines(buffer, noise, 1, 5).isEmpty());
        QCOMPARE(buffer.text().size(), CardBuffer::Capacity);
        // The CR adds no character but ends the line and empties the buffer, so the next card
        // starts again at position 1.
        QCOMPARE(TakeReaderLines(buffer, "\r", 1, 5), QStringList{"77777"});
        QVERIFY(buffer.text().isEmpty());
        QCOMPARE(TakeReaderLines(buffer, "54321\r", 1, 5), QStringList{"54321"});

        // Both lines arrive in one read, so trimming the first must not touch the second. The
        // extra brackets keep the comma in the list from splitting the macro's arguments.
        QCOMPARE(TakeReaderLines(buffer, noise + "\r" + "12345\r", 1, 5), (QStringList{"77777", "12345"}));
        // 4,200 noise bytes, then a swipe: the line's last 256 characters
        // end with the swipe's ten.
        QVERIFY(TakeReaderLines(buffer, QByteArray(4'200, 'x'), 247, 5).isEmpty());
        // With ten digits at the end, 256 - 10 = 246 noise characters remain, so position 247 is
        // the first digit. A different buffer capacity would need a different start here.
        QCOMPARE(TakeReaderLines(buffer, "0000100000\r", 247, 5), QStringList{"00001"});
        QCOMPARE(TakeReaderLines(buffer, "0000200000\r", 1, 5), QStringList{"00002"});
    }
};

// The code under test works on a plain buffer and needs no application object, so none is made.
QTEST_APPLESS_MAIN(TstCardReaderProtocol)
#include "tst_cardreaderprotocol.moc"
