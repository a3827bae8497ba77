#include "text/Cp949.h"
#include "text/Johab.h"

#include <QTest>

#include <iconv.h>

using namespace kivotra;

namespace {
// glibc's own converter, an independent route to the standard mapping.
QByteArray iconvJohab(const QByteArray &cp949)
{
    iconv_t cd = iconv_open("JOHAB", "CP949");
    if (cd == iconv_t(-1))
        return {};
    QByteArray in = cp949, out(16, '\0');
    char *inPtr = in.data(), *outPtr = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1) || inLeft != 0)
        return {};
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}
QByteArray pairOf(char b1, char b2)
{
    const char bytes[2] = {b1, b2};
    return QByteArray(bytes, 2);
}
} // namespace

class TstJohab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everySyllableMatchesIconv()
    {
        QVERIFY2(!iconvJohab("A").isEmpty(), "glibc has no JOHAB converter");
        int checked = 0;
        for (int lead = 0xB0; lead <= 0xC8; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                const QByteArray code = pairOf(char(lead), char(trail));
                char b1 = code[0], b2 = code[1];
                HangulToJohab(b1, b2);
                const QByteArray expected = iconvJohab(code);
                if (pairOf(b1, b2) != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 (%2): %3, iconv %4")
                                         .arg(fromCp949(code), QString::fromLatin1(code.toHex(' ')),
                                              QString::fromLatin1(pairOf(b1, b2).toHex(' ')),
                                              QString::fromLatin1(expected.toHex(' ')))));
                ++checked;
            }
        }
        QCOMPARE(checked, 2350);
    }

    void pairs_data()
    {
        QTest::addColumn<QByteArray>("pair");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("가") << QByteArray("\xB0\xA1") << QByteArray("\x88\x61");
        QTest::newRow("힝, the last syllable") << QByteArray("\xC8\xFE") << QByteArray("\xD3\xB7");
        QTest::newRow("symbol row left alone") << QByteArray("\xA1\xA4") << QByteArray("\xA1\xA4");
        QTest::newRow("jamo row left alone") << QByteArray("\xA4\xA1") << QByteArray("\xA4\xA1");
        QTest::newRow("hanja becomes blanks") << QByteArray("\xCA\xA1") << QByteArray("  ");
        QTest::newRow("both below A1 (똠)") << QByteArray("\x8C\x63") << QByteArray("  ");
        // Extra syllables of code page 949 whose lead byte lies in the
        // syllable rows must not be read as another syllable of the table.
        QTest::newRow("extra syllable in a syllable row") << toCp949(QStringLiteral("킕")) << QByteArray("  ");
        QTest::newRow("extra syllable in a symbol row") << toCp949(QStringLiteral("좥")) << QByteArray("  ");
    }
    void pairs()
    {
        QFETCH(QByteArray, pair);
        QFETCH(QByteArray, expected);
        QCOMPARE(pair.size(), 2);
        char b1 = pair[0], b2 = pair[1];
        HangulToJohab(b1, b2);
        QCOMPARE(pairOf(b1, b2), expected);
    }

    void text_data()
    {
        QTest::addColumn<QByteArray>("cp949");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ascii unchanged") << QByteArray("Tel: 02-555-7788 ~!") << QByteArray("Tel: 02-555-7788 ~!");
        QTest::newRow("mixed") << toCp949(QStringLiteral("a가b"))
                               << QByteArray("a\x88\x61"
                                             "b");
        QTest::newRow("padded line keeps its length")
            << toCp949(QStringLiteral("  판매자 전화 "))
            << QByteArray("  ") + iconvJohab(toCp949(QStringLiteral("판매자"))) + " "
                + iconvJohab(toCp949(QStringLiteral("전화"))) + " ";
        QTest::newRow("bytes up to 0x87 stand alone") << QByteArray("\x87\xB0\xA1") << QByteArray("\x87\x88\x61");
        QTest::newRow("lone lead byte at the end") << QByteArray("ab\xB0") << QByteArray("ab ");
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void text()
    {
        QFETCH(QByteArray, cp949);
        QFETCH(QByteArray, expected);
        const QByteArray johab = TextToJohab(cp949);
        QCOMPARE(johab.toHex(' '), expected.toHex(' '));
        QCOMPARE(johab.size(), cp949.size());
    }
};

QTEST_GUILESS_MAIN(TstJohab)
#include "tst_johab.moc"
