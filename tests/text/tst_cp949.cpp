#include "text/Cp949.h"

#include <QTest>

using namespace kivotra;

class TstCp949 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip()
    {
        const QByteArray b = toCp949(QString("가똠abc"));
        QCOMPARE(b,
                 QByteArray("\xB0\xA1\x8C\x63"
                            "abc"));
        QCOMPARE(fromCp949(b), QString("가똠abc"));
    }

    // Texts decoded one after another by one decoder come out as each alone.
    void decoderKeepsNothingBetweenTexts()
    {
        Cp949Decoder decoder;
        for (const QString text : {"홍길동", "", "02-555-1234", "서울 강남구 역삼동 123", "A", "끝"})
            QCOMPARE(decoder.decode(toCp949(text)), text);
    }

    void cutsAtCharacterBoundary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii fits") << "abc" << 5 << "abc";
        QTest::newRow("ascii cut") << "abcdef" << 4 << "abcd";
        QTest::newRow("hangul whole") << "홍길동" << 6 << "홍길동";
        QTest::newRow("hangul half dropped") << "홍길동" << 5 << "홍길";
        QTest::newRow("mixed") << "a홍b" << 2 << "a";
        QTest::newRow("zero") << "abc" << 0 << "";
    }
    void cutsAtCharacterBoundary()
    {
        QFETCH(QString, text);
        QFETCH(int, bytes);
        QFETCH(QString, expected);
        QCOMPARE(cutToBytes(text, bytes), expected);
        QVERIFY(cp949Length(cutToBytes(text, bytes)) <= bytes);
    }
};

QTEST_GUILESS_MAIN(TstCp949)
#include "tst_cp949.moc"
