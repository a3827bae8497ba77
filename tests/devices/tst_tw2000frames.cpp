// The TW2000/ZP2000 frames and card print lines, byte for byte.
#include "devices/Tw2000Frames.h"

#include <QTest>

using namespace kivotra;
using namespace kivotra::tw2000;

// Expected values are spelled out as hex instead of being built with the functions under test.
// Korean text goes out in the double-byte Korean encoding, not UTF-8: 김 is b1 e8.
class TstTw2000Frames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A frame is STX, the command, its parameters, ETX and a check byte, which is the XOR of
    // everything after STX, ETX included. For the reset, 43 ^ 30 ^ 30 ^ 03 gives 40.
    void frames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("reset") << Frame(Reset) << QByteArray("02 43 30 30 03 40");
        QTest::newRow("start") << Frame(StartCommand) << QByteArray("02 43 32 30 03 42");
        QTest::newRow("give back") << Frame(GiveBack) << QByteArray("02 43 33 30 03 43");
        QTest::newRow("read") << Frame(ReadStripe) << QByteArray("02 43 36 31 03 47");
        // Issue 1 and row 5 are padded to two digits each, so the parameters become 1000010105.
        // The fixed widths are what lets the stripe be split again when it is read.
        QTest::newRow("write new card") << Frame(WriteStripe, StripeParams("00001", 1, 5))
                                        << QByteArray("02 43 37 30 31 30 30 30 30 31 30 31 30 35 03 43");
        QTest::newRow("write last row") << Frame(WriteStripe, StripeParams("12345", 12, 26))
                                        << QByteArray("02 43 37 30 31 31 32 33 34 35 31 32 32 36 03 40");
        // The parameters start with the row number 00, and the issue count stands at the end in
        // brackets as (01).
        QTest::newRow("print member number")
            << Frame(PrintHeader, MemberNumberLine("00001", 1))
            << QByteArray(
                   "02 43 39 30 30 30 1f 32 c8 b8 bf f8 b9 f8 c8 a3 3a 1f 33 30 30 30 30 31 1f 32 20 20 20 20 20 "
                   "20 20 20 20 20 28 30 31 29 03 73");
        QTest::newRow("print column header")
            << Frame(PrintHeader, ColumnHeaderLine())
            << QByteArray(
                   "02 43 39 30 30 34 1f 32 20 bf f9 20 c0 cf 20 20 20 20 20 20 20 b1 dd 20 be d7 20 20 20 20 "
                   "20 20 c0 fb 20 b8 b3 20 20 20 20 20 20 20 b4 a9 b0 e8 03 59");
    }
    // The separator puts a space between the bytes, so a failure shows which byte differs.
    void frames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, hex);
        QCOMPARE(frame.toHex(' '), hex);
    }

    // These are the parameters alone, without STX, command, ETX and check: two digits of row
    // number, then 1f, then the text.
    void printLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("00 member number")
            << MemberNumberLine("00001", 1)
            << QByteArray("30301f32c8b8bff8b9f8c8a33a1f3330303030311f322020202020202020202028303129");
        QTest::newRow("01 member name")
            << MemberNameLine("김하나") << QByteArray("30311f32c8b8bff8c0ccb8a73a1f33b1e8c7cfb3aa");
        QTest::newRow("02 title") << TitleLine("행복마트 본점")
                                  << QByteArray("30321f32c7e0bab9b8b6c6ae20babbc1a1");
        QTest::newRow("03 separator")
            << SeparatorLine()
            << QByteArray("30331f322d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d");
        QTest::newRow("04 column header")
            << ColumnHeaderLine()
            << QByteArray(
                   "30341f3220bff920c0cf20202020202020b1dd20bed7202020202020c0fb20b8b320202020202020b4a9b0e8");
        // Points are rounded for print; a balance wider than its column is printed whole.
        QTest::newRow("05 sale, wide balance")
            << SaleLine(5, {"2026-03-07", 1234567, 12345.6}, 123456789)
            << QByteArray("30351f323033303720312c3233342c35363720202031322c3334363132332c3435362c373839");
        // The date shrinks to month and day, 1224. The amounts are right-aligned with thousands
        // separators: 5,000 takes ten characters, 50 and 1,050 nine each.
        QTest::newRow("26 sale") << SaleLine(
            26, {"2026-12-24", 5000, 50},
            1050) << QByteArray("32361f32313232342020202020352c30303020202020202020353020202020312c303530");
    }
    void printLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, hex);
        QCOMPARE(line.toHex(), hex);
    }

    void stripes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("issue");
        QTest::addColumn<int>("row");
        // The enum is turned into an int so that it fits a plain test data column.
        const auto kind = [](StripeRead::Kind k) { return int(k); };
        QTest::newRow("in use") << QByteArray("\x02P6100100001020503X") << kind(StripeRead::Kind::InUse) << "00001"
                                << 2 << 5;
        QTest::newRow("last row") << QByteArray("\x02P610019876599263\x03X") << kind(StripeRead::Kind::InUse)
                                  << "98765" << 99 << 26;
        // A positive reply that carries no stripe data is a blank card, not a damaged one.
        QTest::newRow("blank") << QByteArray("\x02P6100\x03X") << kind(StripeRead::Kind::Blank) << "" << 0 << 0;
        // A leading 0 in place of 1 makes the card count as blank, whatever number and counts
        // follow.
        QTest::newRow("not in use") << QByteArray("\x02P6100000001010503X") << kind(StripeRead::Kind::Blank) << ""
                                    << 0 << 0;
        QTest::newRow("letters in counts")
            << QByteArray("\x02P61001000010A05\x03X") << kind(StripeRead::Kind::Damaged) << "" << 0 << 0;
        // A plain number conversion would accept "-5", so this row pins that the counts must
        // consist of digits.
        QTest::newRow("sign in row") << QByteArray("\x02P610010000101-5\x03X") << kind(StripeRead::Kind::Damaged)
                                     << "" << 0 << 0;
        // Rows 00 to 04 belong to the header. A last row of 04 cannot come from a finished card
        // and is taken as damage.
        QTest::newRow("row in the header")
            << QByteArray("\x02P61001000010104\x03X") << kind(StripeRead::Kind::Damaged) << "" << 0 << 0;
        QTest::newRow("cut short") << QByteArray("\x02P61001000010\x03X") << kind(StripeRead::Kind::Damaged) << ""
                                   << 0 << 0;
    }
    void stripes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, kind);
        const StripeRead read = ParseStripe(reply);
        QCOMPARE(int(read.kind), kind);
        // The other fields carry meaning only for a card in use. The empty and zero columns of the
        // remaining rows are placeholders and go unchecked.
        if (read.kind != StripeRead::Kind::InUse)
            return;
        QTEST(read.cardNumber, "number");
        QTEST(read.issueCount, "issue");
        QTEST(read.lastRow, "row");
    }

    void errorMessages()
    {
        // The code is the two digits after the letter N and the command number, here 61.
        QCOMPARE(ErrorCode("\x02N6123\x03X"), QByteArray("23"));
        QCOMPARE(ErrorMessage("23"), QString("카드 위치 이상"));
        QCOMPARE(ErrorMessage("11"), QString("마그네틱이 손상되어 사용할 수 없습니다."));
        QCOMPARE(ErrorMessage("12"), ErrorMessage("11"));
        QCOMPARE(ErrorMessage("35"), QString("MARK 번호 이상"));
        QCOMPARE(ErrorMessage("00"), QString("명령 선두 문자가 틀렸습니다."));
        // An unknown or empty code yields an empty text, so the caller has to cope with having no
        // message.
        QCOMPARE(ErrorMessage("99"), QString());
        QCOMPARE(ErrorMessage(""), QString());
    }
};

// Only byte and text functions are called here, so no GUI application is needed.
QTEST_GUILESS_MAIN(TstTw2000Frames)
#include "tst_tw2000frames.moc"
