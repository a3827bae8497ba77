// The TP3700's frames byte for byte, its card lines and the card data it reads.
#include "devices/Tp3700Frames.h"
#include "text/Cp949.h"
#include "text/Johab.h"

#include <QTest>

// Lets cardData_data() use the record as a column type, which QFETCH later takes out of a
// QVariant. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(kivotra::Tp3700CardRecord)

using namespace kivotra;
using namespace kivotra::tp3700;

namespace {

// fromHex() skips characters that are not hex digits, so a row may set the check byte apart with a
// space, as in "0258 0359".
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The check byte is the XOR of the whole frame before it, with the 0x02 at the start and the 0x03
// at the end included. For the frame 'X' that is 02 ^ 58 ^ 03 = 59.
char xorOf(const QByteArray &bytes)
{
    char check = 0;
    for (const char b : bytes)
        check ^= b;
    return check;
}

// A printed line as the terminal must get it: the text's 50 bytes in Johab.
QByteArray johabLine(const QString &text)
{
    QByteArray cp949 = toCp949(text);
    // QVERIFY2 leaves its function with a bare return, which a function returning QByteArray does
    // not allow, so a lambda takes it. A text that is too long marks the test as failed, but
    // johabLine() still goes on and returns the overlong line.
    [&] { QVERIFY2(cp949.size() <= LineBytes, qPrintable(text)); }();
    return TextToJohab(cp949.leftJustified(LineBytes, ' '));
}

const QString Header = QStringLiteral(" 월 일      금 액         적 립          누계");
// One character short of the 50-byte line, so the padding adds one space after it.
const QString Rule(49, QLatin1Char('='));

} // namespace

// Each test calls the frame, text or parse functions directly and compares their result with bytes
// put together by hand, so no terminal and no serial line is involved. The expected frames get
// their check byte from xorOf() and their card lines from johabLine(), not from Frame() and
// CardLine(), which keeps a mistake in those two from appearing on both sides.
class TstTp3700Frames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shortFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("O") << Frame('O') << hex("024f034e");
        QTest::newRow("X") << Frame('X') << hex("0258 0359");
        QTest::newRow("F 2") << Frame('F', "2") << hex("02463203 75");
        // "  CALL" is filled up to 15 bytes and " 02-555-1234" with three spaces to another 15.
        // The literal is split after "\x02" because the C that follows is a hex digit and would be
        // read as part of the escape.
        QTest::newRow("C") << Frame('C', LcdText("  CALL", " 02-555-1234"))
                           << QByteArray("\x02"
                                         "C  CALL          02-555-1234   \x03")
                + xorOf("\x02"
                        "C  CALL          02-555-1234   \x03");
    }
    void shortFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        // Compared as spaced hex, so that a failure shows the control bytes and the Johab bytes.
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    // The display takes 15 bytes of the first text and 30 in all; a Hangul
    // syllable is never cut in two.
    void lcdText_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray seller = TextToJohab(toCp949(QStringLiteral("  판매자 전화")));
        // Two spaces, three syllables, a space and two syllables make 2 + 6 + 1 + 4 = 13 bytes.
        // The next row relies on this: two bytes of filling and the second text's own leading
        // space give the three spaces before 031.
        QCOMPARE(seller.size(), 13);
        QTest::newRow("seller") << seller << QByteArray(" 031-123-4567")
                                << seller + "   031-123-4567" + QByteArray(2, ' ');
        QTest::newRow("long first") << QByteArray(20, 'a') << QByteArray("b")
                                    << QByteArray(15, 'a') + "b" + QByteArray(14, ' ');
        QTest::newRow("long second") << QByteArray("a") << QByteArray(40, 'b')
                                     << "a" + QByteArray(14, ' ') + QByteArray(15, 'b');
        // Eight syllables of two bytes each. After the "a", seven of them end exactly at byte 15
        // and the eighth is dropped whole; the empty second text becomes 15 spaces.
        const QByteArray han = TextToJohab(toCp949(QStringLiteral("가나다라마바사아")));
        QTest::newRow("hangul at the edge")
            << QByteArray("a") + han << QByteArray() << "a" + han.left(14) + QByteArray(15, ' ');
    }
    void lcdText()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, expected);
        const QByteArray text = LcdText(first, second);
        QCOMPARE(text.size(), LcdBytes);
        QCOMPARE(text.toHex(' '), expected.toHex(' '));
    }

    // Customer 7 issued for the first time: the stripe's fields, then the six
    // header lines of 50 bytes each.
    void issueFrameForCustomerSeven()
    {
        Tp3700IssueRecord record;
        record.IssueDigit = 1;
        record.CustomerNumber = 7;
        record.Sum = 12345;
        record.Lines = IssueLines(7, 1, QStringLiteral("김하나"), QStringLiteral("행복마트"));
        const QByteArray frame = Frame('I', IssueParams(record, Tp3700Settings{}));

        // The stripe fields in order: a digit from the settings, the issue digit, three digits
        // from the settings, the customer number in seven digits, the count of lines and the sum
        // in eight digits. The printed line below shows the same customer number in five digits.
        QByteArray expected = QByteArray("\x02") + "I" + "1" + "1" + "001" + "0000007" + "06" + "00012345";
        for (const QString &line :
             {QStringLiteral("회원번호: 00007") + QString(23, QLatin1Char(' ')) + QStringLiteral("( 1 )"),
              QStringLiteral("회원성명: 김하나"), QStringLiteral("행복마트"), Rule, Header, Rule})
            expected += johabLine(line);
        expected += '\x03';
        // Added last, since the check byte also covers the 0x03 just before it.
        expected += xorOf(expected);
        // The start byte and the letter, 1 + 1 + 3 + 7 + 2 + 8 = 22 bytes of stripe fields, six
        // lines, then the end byte and the check byte.
        QCOMPARE(frame.size(), 2 + 22 + 6 * 50 + 2);
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void issueWithNineDigitNumbers()
    {
        Tp3700IssueRecord record;
        record.IssueDigit = 0;
        record.CustomerNumber = 123456789;
        // With these settings the customer number takes nine digits instead of seven, which makes
        // the stripe fields 24 bytes long. The record has no lines set, so the comparison stops
        // before them.
        const QByteArray params = IssueParams(record, Tp3700Settings{1, 1, 42, {}});
        QCOMPARE(params.left(24),
                 QByteArray("1"
                            "0"
                            "042"
                            "123456789"
                            "06"
                            "00000000"));
    }

    void printFrameOnLineEight()
    {
        // 1234.4 points are printed as 1,234: amounts appear in whole units.
        Tp3700PrintRecord record{8, 4500, SaleLineText("2026-03-05", 1234567, 1234.4, 4500)};
        const QByteArray frame = Frame('P', PrintParams(record));
        const QString text = QStringLiteral(" 0305  ") + QStringLiteral(" 1,234,567") + QStringLiteral("    ")
            + QStringLiteral("     1,234") + QStringLiteral("    ") + QStringLiteral("     4,500");
        QCOMPARE(record.Text, text);
        QByteArray expected = QByteArray("\x02") + "P" + "08" + "00004500" + johabLine(text) + '\x03';
        expected += xorOf(expected);
        QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    }

    void saleLineColumns_data()
    {
        QTest::addColumn<double>("pay");
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zeros") << 0.0 << 0.0 << 0.0 << " 1231           0             0             0";
        QTest::newRow("negative balance")
            << 5000.0 << 50.0 << -300.0 << " 1231       5,000            50          -300";
        // The amount needs 14 characters where the column has 10. No digit is dropped; the columns
        // after it move four places to the right.
        QTest::newRow("wider than its column")
            << 12345678901.0 << 1.0 << 2.0 << " 1231  12,345,678,901             1             2";
    }
    void saleLineColumns()
    {
        QFETCH(double, pay);
        QFETCH(double, points);
        QFETCH(double, balance);
        QFETCH(QString, expected);
        QCOMPARE(SaleLineText("2025-12-31", pay, points, balance), expected);
    }

    // A title longer than the line is cut at a character boundary; the line
    // stays 50 bytes.
    void longTitleIsCutWhole()
    {
        // With the "a" in front, the last 나 would take bytes 50 and 51. It is left out whole, the
        // text ends at byte 49 and one space fills the line.
        const QString title = QStringLiteral("가") + QString(24, QStringLiteral("나")[0]) + QStringLiteral("x");
        QCOMPARE(cp949Length(title), 51);
        const QByteArray line = CardLine(QStringLiteral("a") + title);
        QCOMPARE(line.size(), LineBytes);
        QCOMPARE(line, TextToJohab(toCp949(QStringLiteral("a") + title.left(24)) + " "));
    }

    void cardData_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("format");
        QTest::addColumn<char>("error");
        QTest::addColumn<Tp3700CardRecord>("card");
        QTest::newRow("normal") << QByteArray("12xxxxx00000071200001500") << 0 << char(0)
                                << Tp3700CardRecord{1, 2, 7, 8, 1500};
        QTest::newRow("mark, nine digits") << QByteArray("30-----1234567890400099999") << 1 << char(0)
                                           << Tp3700CardRecord{3, 0, 123456789, 0, 99999};
        QTest::newRow("short") << QByteArray("12xxxxx0000007120000150") << 0 << 'F' << Tp3700CardRecord{};
        QTest::newRow("format 1 length for format 0")
            << QByteArray("30-----1234567890400099999") << 0 << 'F' << Tp3700CardRecord{};
        // Types 1 and 3 are accepted above. Another type gets its own error, 'G', although the
        // rest of the data is well formed.
        QTest::newRow("card type 2") << QByteArray("22xxxxx00000071200001500") << 0 << 'G' << Tp3700CardRecord{};
        QTest::newRow("letters in the number")
            << QByteArray("12xxxxx00A00071200001500") << 0 << 'F' << Tp3700CardRecord{};
        // QByteArray's own number conversions accept a sign and surrounding blanks, so this row
        // and the next hold the parser to plain digits in each place.
        QTest::newRow("sign in the number")
            << QByteArray("12xxxxx-0000071200001500") << 0 << 'F' << Tp3700CardRecord{};
        QTest::newRow("space in the line")
            << QByteArray("12xxxxx0000007 200001500") << 0 << 'F' << Tp3700CardRecord{};
        QTest::newRow("letter in the sum")
            << QByteArray("12xxxxx000000712000015O0") << 0 << 'F' << Tp3700CardRecord{};
        QTest::newRow("issue digit not a digit")
            << QByteArray("1?xxxxx00000071200001500") << 0 << 'F' << Tp3700CardRecord{};
    }
    void cardData()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, format);
        QFETCH(char, error);
        QFETCH(Tp3700CardRecord, card);
        const CardDataResult result = ParseCardData(data, format);
        QCOMPARE(result.error, error);
        // A result has either a card or an error. The card column of the failing rows is a filler
        // and is not compared.
        QCOMPARE(result.card.has_value(), error == 0);
        if (result.card)
            QVERIFY(*result.card == card);
    }
};

// Nothing here needs a window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstTp3700Frames)
#include "tst_tp3700frames.moc"
