#include "users/uEncode.h"

#include <QTest>

using namespace kivotra;

class TstEncode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rotateByte_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("expected");
        QTest::newRow("right 1") << 0x61 << 1 << 0xB0;
        QTest::newRow("left 2") << 0x62 << -2 << 0x89;
        QTest::newRow("right 3") << 0x63 << 3 << 0x6C;
        QTest::newRow("zero") << 0x5A << 0 << 0x5A;
        QTest::newRow("whole turn") << 0x5A << 8 << 0x5A;
        QTest::newRow("9 is 1") << 0x01 << 9 << 0x80;
        QTest::newRow("-9 is -1") << 0x80 << -9 << 0x01;
        QTest::newRow("left 7") << 0x03 << -7 << 0x81;
    }
    void rotateByte()
    {
        QFETCH(int, value);
        QFETCH(int, count);
        QFETCH(int, expected);
        QCOMPARE(int(RotateByte(quint8(value), count)), expected);
    }

    void scramblesTheExampleWithAnEmptyKey()
    {
        const QByteArray scrambled = ScramblePassword("abc", {}, true);
        QCOMPARE(scrambled, QByteArray::fromHex("B0896C"));
        QCOMPARE(ScramblePassword(scrambled, {}, false), QByteArray("abc"));
    }

    void keyedScramblingComesBack_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("longer than key") << QByteArray("password12345") << QByteArray("kvtrpass");
        QTest::newRow("hangul bytes") << QByteArray("\xB1\xE8\xC3\xB6\xBC\xF6") << QByteArray("abcdefgh");
        QTest::newRow("one byte key") << QByteArray("0000") << QByteArray("z");
        QTest::newRow("empty text") << QByteArray() << QByteArray("kvtrpass");
    }
    void keyedScramblingComesBack()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, key);
        const QByteArray scrambled = ScramblePassword(text, key, true);
        QCOMPARE(scrambled.size(), text.size());
        QCOMPARE(ScramblePassword(scrambled, key, false), text);
    }

    void theKeyDecides()
    {
        // s = 97+98 = 195, k = 'a' then 'b': 196 % 8 = 4 right, 197 % 8 = 5 left.
        QCOMPARE(ScramblePassword("12", "ab", true), QByteArray::fromHex("1346"));
        QVERIFY(ScramblePassword("1234", "abcdefgh", true) != ScramblePassword("1234", "abcdefgi", true));
    }
};

QTEST_GUILESS_MAIN(TstEncode)
#include "tst_encode.moc"
