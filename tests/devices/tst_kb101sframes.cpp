// The KB101S frames byte for byte, and the card's print rows.
#include "devices/Kb101sFrames.h"

#include <QTest>

using namespace kivotra;
using namespace kivotra::kb101s;

namespace {

// Johab worked out from the syllable's jamo, independently of the KS X 1001
// table the program converts with; ASCII stays as it is.
QByteArray johabOf(const QString &text)
{
    // Indexed by the vowel's number, 0 to 20. The codes run from 3 to 29 but skip 8, 9, 16, 17, 24
    // and 25, so adding a constant to the index would not give them.
    static const int vowel[21] = {3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
    QByteArray out;
    for (const QChar c : text) {
        // 11172 is 19 leads times 21 vowels times 28 tails. ASCII lies below 0xac00, so s is
        // negative and the character goes out as a single byte.
        const int s = c.unicode() - 0xac00;
        if (s < 0 || s >= 11172) {
            out += char(c.unicode());
            continue;
        }
        const int lead = s / 588, middle = (s % 588) / 28, tail = s % 28;
        // The top bit is set, then come three five-bit fields. A tail above 16 moves up by one
        // more because code 18 is skipped. For the first syllable, 0xac00, the fields are 2, 3 and
        // 1: 0x8000 + 0x0800 + 0x60 + 1 = 0x8861, sent high byte first.
        const int code = 0x8000 | (lead + 2) << 10 | vowel[middle] << 5 | (tail <= 16 ? tail + 1 : tail + 2);
        out += char(code >> 8);
        out += char(code & 0xff);
    }
    return out;
}

QByteArray frame(const QByteArray &text)
{
    return '\x02' + text + '\x03';
}

// A print row: "C50", row, separator, two digits, text.
QByteArray print(const char *row, char separator, const char *digits, const QByteArray &text)
{
    return frame(QByteArray("C50") + row + separator + digits + text);
}

} // namespace

class TstKb101sFrames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oracleAgreesWithTheKnownCode()
    {
        QCOMPARE(johabOf("가"), QByteArray("\x88\x61"));
        // The last syllable has lead 18, vowel 20 and tail 27, giving the fields 20, 29 and 29. It
        // covers the skipped tail code, which the first syllable does not reach.
        QCOMPARE(johabOf("힣"), QByteArray("\xd3\xbd"));
    }

    void frames_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("expected");

        const CardHeader header{"00001", 1, QStringLiteral("김하나"), QStringLiteral("키보트라 상점")};
        const char us = 0x1f, rs = 0x1e;
        // Fills the stripe to 30 characters: 1 for the leading digit, 5 for the number, 2 for the
        // issue count, 2 for the row and these 20.
        const QByteArray zeros(20, '0');

        // The one frame here with a byte after ETX: 0x40 is the exclusive or of the four bytes 43
        // 30 30 03.
        QTest::newRow("start") << StartFrame() << QByteArray::fromHex("024330300340");
        QTest::newRow("C10") << AnswerCardFrame() << QByteArray::fromHex("0243313003");
        QTest::newRow("C14") << WaitForCardFrame() << QByteArray::fromHex("0243313403");
        QTest::newRow("C20") << GiveBackFrame() << QByteArray::fromHex("0243323003");
        QTest::newRow("C61") << AnswerReadyFrame() << QByteArray::fromHex("0243363103");
        QTest::newRow("C40 new card") << WriteStripeFrame("00001", 1, 5)
                                      << frame(QByteArray("C40") + "1" + "00001" + "01" + "05" + zeros);
        QTest::newRow("C40 last row") << WriteStripeFrame("12345", 12, 25)
                                      << frame(QByteArray("C40") + "1" + "12345" + "12" + "25" + zeros);
        QTest::newRow("row 00 member number")
            << PrintHeaderFrame(0, header) << print("00", us, "03", johabOf("회원번호:") + "00001      (01)");
        QTest::newRow("row 00 two-digit issue count")
            << PrintHeaderFrame(0, {"54321", 12, {}, {}})
            << print("00", us, "03", johabOf("회원번호:") + "54321      (12)");
        QTest::newRow("row 01 member name")
            << PrintHeaderFrame(1, header) << print("01", us, "03", johabOf("회원이름:김하나"));
        QTest::newRow("row 02 shop title")
            << PrintHeaderFrame(2, header) << print("02", rs, "04", johabOf("키보트라 상점"));
        QTest::newRow("row 03 separator")
            << PrintHeaderFrame(3, header) << print("03", rs, "03", QByteArray(45, '-'));
        const QString columns =
            " 월 일" + QString(7, ' ') + "금 액" + QString(8, ' ') + "적 립" + QString(9, ' ') + "누계";
        QTest::newRow("row 04 column header")
            << PrintHeaderFrame(4, header) << print("04", rs, "03", johabOf(columns));
        QTest::newRow("sale on row 05")
            << PrintSaleFrame(5, {"2026-03-15", 12000, 600}, 1234567)
            << print("05", rs, "04", QByteArray("0315") + "       12,000" + "          600" + "    1,234,567");
        // The first amount takes 18 characters in a column of 13. It is written whole and pushes
        // the later columns right, while those keep their own width of 13, the minus sign
        // included.
        QTest::newRow("sale on row 25, a value wider than its column")
            << PrintSaleFrame(25, {"2026-12-01", 10'000'000'000'000, 0}, -1500)
            << print("25", rs, "04",
                     QByteArray("1201") + "10,000,000,000,000" + "            0" + "       -1,500");
    }
    void frames()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, expected);
        QCOMPARE(built.toHex(' '), expected.toHex(' '));
    }

    void errorMessages()
    {
        QCOMPARE(ErrorMessage("00"), QString("명령 선두 문자(C)가 틀렸습니다."));
        QCOMPARE(ErrorMessage("12"), QString("자기 테이터의 손상 또는 읽기 이상"));
        QCOMPARE(ErrorMessage(DamagedStripeCode), ErrorMessage("12"));
        QCOMPARE(ErrorMessage("15"), QString("쓰기 데이터 길이 이상(30 byte 가 아닐 경우)"));
        QCOMPARE(ErrorMessage("23"), QString("인쇄 바이트 크기 지정 이상 "));
        // An unknown code, one that is too short and an empty one give an empty text rather than a
        // failure.
        QCOMPARE(ErrorMessage("04"), QString());
        QCOMPARE(ErrorMessage("1"), QString());
        QCOMPARE(ErrorMessage(""), QString());
    }
};

QTEST_GUILESS_MAIN(TstKb101sFrames)
#include "tst_kb101sframes.moc"
