#include "text/Cp949.h"
#include "text/TextHelpers.h"

#include <QTest>

using namespace kivotra;

// Each case runs on Unicode text and on its code page 949 bytes, so both
// kinds keep the same rules. Pieces and texts are ASCII unless a row says
// otherwise, where the bytes show that a Hangul syllable counts two.
class TstTextHelpers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leftAndRight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("inside") << "ABCDE" << 2 << "AB"
                                << "DE";
        QTest::newRow("whole") << "ABC" << 3 << "ABC"
                               << "ABC";
        QTest::newRow("longer than text") << "ABC" << 5 << ""
                                          << "";
        QTest::newRow("zero") << "ABC" << 0 << ""
                              << "";
        QTest::newRow("negative") << "ABC" << -1 << ""
                                  << "";
        QTest::newRow("empty text") << "" << 1 << ""
                                    << "";
    }
    void leftAndRight()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(LeftPart(text, count), left);
        QCOMPARE(RightPart(text, count), right);
        QCOMPARE(LeftPart(text.toLatin1(), count), left.toLatin1());
        QCOMPARE(RightPart(text.toLatin1(), count), right.toLatin1());
    }

    void midPart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inside") << "ABCDE" << 2 << 3 << "BCD";
        QTest::newRow("to the end") << "ABCDE" << 3 << 3 << "CDE";
        QTest::newRow("past the end is pulled back") << "ABCDE" << 9 << 1 << "E";
        QTest::newRow("past the end, too many") << "ABCDE" << 9 << 2 << "";
        QTest::newRow("does not fit") << "ABCDE" << 4 << 3 << "";
        QTest::newRow("position 0 starts at 1") << "ABCDE" << 0 << 2 << "AB";
        QTest::newRow("negative position starts at 1") << "ABCDE" << -3 << 5 << "ABCDE";
        QTest::newRow("count 0") << "ABCDE" << 2 << 0 << "";
        QTest::newRow("negative count") << "ABCDE" << 2 << -1 << "";
        QTest::newRow("empty text") << "" << 1 << 0 << "";
        QTest::newRow("huge count") << "ABCDE" << 1 << std::numeric_limits<int>::max() << "";
    }
    void midPart()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(MidPart(text, position, count), expected);
        QCOMPARE(MidPart(text.toLatin1(), position, count), expected.toLatin1());
    }

    void bytesCountHangulTwice()
    {
        const QByteArray name = toCp949(QStringLiteral("홍길동"));
        QCOMPARE(fromCp949(LeftPart(name, 2)), QStringLiteral("홍"));
        QCOMPARE(fromCp949(RightPart(name, 4)), QStringLiteral("길동"));
        QCOMPARE(fromCp949(MidPart(name, 3, 2)), QStringLiteral("길"));
        QCOMPARE(LeftPart(name, 7), QByteArray());
        QCOMPARE(LeftPart(QStringLiteral("홍길동"), 2), QStringLiteral("홍길"));
    }

    void pieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("replaced");
        QTest::newRow("separators") << "1,234,567"
                                    << ","
                                    << ""
                                    << "1234567"
                                    << "1234567";
        QTest::newRow("placeholder") << "{{성명}}님 {{성명}}"
                                     << "{{성명}}"
                                     << "홍길동"
                                     << "님 "
                                     << "홍길동님 홍길동";
        QTest::newRow("no overlap, left to right") << "aaaa"
                                                   << "aa"
                                                   << "b"
                                                   << ""
                                                   << "bb";
        QTest::newRow("odd run") << "aaa"
                                 << "aa"
                                 << "b"
                                 << "a"
                                 << "ba";
        QTest::newRow("case-sensitive") << "Aa"
                                        << "a"
                                        << "x"
                                        << "A"
                                        << "Ax";
        QTest::newRow("piece at the end") << "ab"
                                          << "b"
                                          << "xy"
                                          << "a"
                                          << "axy";
        QTest::newRow("piece longer than text") << "a"
                                                << "abc"
                                                << "x"
                                                << "a"
                                                << "a";
        QTest::newRow("empty piece matches nothing") << "abc"
                                                     << ""
                                                     << "x"
                                                     << "abc"
                                                     << "abc";
        QTest::newRow("empty text") << ""
                                    << ","
                                    << "x"
                                    << ""
                                    << "";
    }
    void pieces()
    {
        QFETCH(QString, text);
        QFETCH(QString, piece);
        QFETCH(QString, replacement);
        QFETCH(QString, removed);
        QFETCH(QString, replaced);
        QCOMPARE(RemoveText(text, piece), removed);
        QCOMPARE(ReplaceAll(text, piece, replacement), replaced);
        QCOMPARE(fromCp949(RemoveText(toCp949(text), toCp949(piece))), removed);
        QCOMPARE(fromCp949(ReplaceAll(toCp949(text), toCp949(piece), toCp949(replacement))), replaced);
    }

    void piecesTakeTheTextsType()
    {
        // Callers pass fixed pieces as plain literals, for either kind of text.
        QCOMPARE(RemoveText(QStringLiteral("1,234"), ","), QStringLiteral("1234"));
        QCOMPARE(RemoveText(QByteArray("2011-05-02"), "-"), QByteArray("20110502"));
        QCOMPARE(StripPrefix(QByteArray("0007"), "0", 0), QByteArray("7"));
    }

    void strip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("piece");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("prefixStripped");
        QTest::addColumn<QString>("suffixStripped");
        QTest::newRow("as often as it leads") << "0000123"
                                              << "0" << 0 << "123"
                                              << "0000123";
        QTest::newRow("twice") << "0000123"
                               << "0" << 2 << "00123"
                               << "0000123";
        QTest::newRow("negative is unlimited") << "00100"
                                               << "0" << -1 << "100"
                                               << "001";
        QTest::newRow("once at each end") << "00100"
                                          << "0" << 1 << "0100"
                                          << "0010";
        QTest::newRow("more times than there are") << "0012"
                                                   << "0" << 5 << "12"
                                                   << "0012";
        QTest::newRow("longer piece") << "ababab"
                                      << "ab" << 0 << ""
                                      << "";
        QTest::newRow("piece must end at the end") << "abcab"
                                                   << "ab" << 0 << "cab"
                                                   << "abc";
        QTest::newRow("piece longer than text") << "a"
                                                << "aa" << 0 << "a"
                                                << "a";
        QTest::newRow("empty piece") << "abc"
                                     << "" << 0 << "abc"
                                     << "abc";
    }
    void strip()
    {
        QFETCH(QString, text);
        QFETCH(QString, piece);
        QFETCH(int, times);
        QFETCH(QString, prefixStripped);
        QFETCH(QString, suffixStripped);
        QCOMPARE(StripPrefix(text, piece, times), prefixStripped);
        QCOMPARE(StripSuffix(text, piece, times), suffixStripped);
        QCOMPARE(StripPrefix(text.toLatin1(), piece.toLatin1(), times), prefixStripped.toLatin1());
        QCOMPARE(StripSuffix(text.toLatin1(), piece.toLatin1(), times), suffixStripped.toLatin1());
    }

    void integerText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("99, the first default") << "99" << true;
        QTest::newRow("-1, the second default") << "-1" << true;
        QTest::newRow("digit") << "7" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letter") << "a" << false;
        QTest::newRow("minus alone") << "-" << false;
        QTest::newRow("blank") << " " << false;
        QTest::newRow("hangul") << "일" << false;
        QTest::newRow("decimal") << "1.5" << false;
        QTest::newRow("too large") << "99999999999" << false;
    }
    void integerText()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(IsIntegerText(text), expected);
    }
};

QTEST_GUILESS_MAIN(TstTextHelpers)
#include "tst_texthelpers.moc"
