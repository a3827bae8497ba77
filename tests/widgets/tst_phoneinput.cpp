/*
 * Table tests for two plain functions: FormatPhoneInput, which places dashes by the leading digits
 * and the digit count, and PhoneKeyRefused, which tells whether a key is rejected. QTest runs each
 * test once per row of the _data function that shares its name. Only QString and QChar values are
 * involved, so the program runs without a GUI application.
 */
#include "widgets/PhoneInput.h"

#include <QTest>

using namespace kivotra;

class TstPhoneInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dashes_data()
    {
        // QFETCH finds a column by its name and type, so these must match the variables in
        // dashes().
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        // Dashes in the input are dropped before grouping, which leaves nothing here.
        QTest::newRow("only dashes") << "--"
                                     << "";
        QTest::newRow("local 3") << "123"
                                 << "123";
        // Without a leading 0, four to seven digits split after the third; eight split 4+4.
        QTest::newRow("local 4") << "1234"
                                 << "123-4";
        QTest::newRow("local 7") << "1234567"
                                 << "123-4567";
        QTest::newRow("local 8") << "98765432"
                                 << "9876-5432";
        // Nine digits without a leading 0 fit no grouping and stay undashed rather than being cut.
        QTest::newRow("local 9") << "123456789"
                                 << "123456789";
        // The code 02 has two digits, and its dash appears only once a third digit follows.
        QTest::newRow("seoul 2") << "02"
                                 << "02";
        QTest::newRow("seoul 3") << "029"
                                 << "02-9";
        QTest::newRow("seoul 5") << "02987"
                                 << "02-987";
        QTest::newRow("seoul 6") << "029876"
                                 << "02-987-6";
        QTest::newRow("seoul 9") << "029876543"
                                 << "02-987-6543";
        // The tenth digit widens the middle part from three to four; an eleventh fits no pattern
        // and removes all dashes.
        QTest::newRow("seoul 10") << "0298765432"
                                  << "02-9876-5432";
        QTest::newRow("seoul 11") << "02987654321"
                                  << "02987654321";
        // Other numbers starting with 0 take a three-digit code: 031 and 9 give 031-9.
        QTest::newRow("area 3") << "031"
                                << "031";
        QTest::newRow("area 4") << "0319"
                                << "031-9";
        QTest::newRow("area 6") << "031987"
                                << "031-987";
        QTest::newRow("area 7") << "0319876"
                                << "031-987-6";
        QTest::newRow("area 10") << "0319876543"
                                 << "031-987-6543";
        // Eleven digits split 3+4+4. One more and the digits come back undashed.
        QTest::newRow("mobile 11") << "01098765432"
                                   << "010-9876-5432";
        QTest::newRow("mobile 12") << "010987654321"
                                   << "010987654321";
        QTest::newRow("old dashes moved") << "0-2-9-8-7"
                                          << "02-987";
        QTest::newRow("reformatted as it grows") << "02-987-6543"
                                                 << "02-987-6543";
        // The text as it stands just after a tenth digit is typed behind 02-987-6543: the old dash
        // has to move one place right.
        QTest::newRow("seoul grows into 2+4+4") << "02-987-65432"
                                                << "02-9876-5432";
    }
    void dashes()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(FormatPhoneInput(text), shown);
    }

    void refusedKeys_data()
    {
        QTest::addColumn<QChar>("key");
        QTest::addColumn<bool>("refused");
        QTest::newRow("!") << QChar(u'!') << true;
        QTest::newRow("dash") << QChar(u'-') << true;
        // '/' and ':' are the direct neighbours of '0' and '9' in ASCII, so these rows pin both
        // ends of the accepted digits.
        QTest::newRow("/") << QChar(u'/') << true;
        QTest::newRow("0") << QChar(u'0') << false;
        QTest::newRow("9") << QChar(u'9') << false;
        QTest::newRow(":") << QChar(u':') << true;
        QTest::newRow("a") << QChar(u'a') << true;
        QTest::newRow("Z") << QChar(u'Z') << true;
        QTest::newRow("~") << QChar(u'~') << true;
        QTest::newRow("blank") << QChar(u' ') << false;
        QTest::newRow("backspace") << QChar(u'\b') << false;
        // 127 comes right after '~', so the pair pins the upper end of the refused range.
        QTest::newRow("127") << QChar(char16_t(127)) << false;
        QTest::newRow("hangul") << QChar(u'가') << false;
    }
    void refusedKeys()
    {
        QFETCH(QChar, key);
        QFETCH(bool, refused);
        QCOMPARE(PhoneKeyRefused(key), refused);
    }
};

QTEST_GUILESS_MAIN(TstPhoneInput)
#include "tst_phoneinput.moc"
