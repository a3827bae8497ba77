/*
 * Checks small text rules that need no store: joining address parts, telling a town name from a
 * postal code, cleaning search text and padding typed customer numbers. Each test passes plain
 * values to one function and compares the result.
 */
#include "customers/CustomerSearch.h"
#include "postal/PostalLookup.h"

#include <QTest>

using namespace kivotra;

class TstCustomerLookups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstAddressLineSkipsEmptyParts_data()
    {
        QTest::addColumn<QStringList>("parts"); // sido, gugun, dong, ri, iland
        QTest::addColumn<QString>("juso1");
        QTest::newRow("city") << QStringList{"서울", "강남구", "역삼동", "", ""} << "서울 강남구 역삼동";
        QTest::newRow("village") << QStringList{"경기", "양평군", "양평읍", "백안리", ""}
                                 << "경기 양평군 양평읍 백안리";
        // An empty part in the middle must not leave a double blank behind.
        QTest::newRow("island, no district")
            << QStringList{"세종", "", "부강면", "", "섬마을"} << "세종 부강면 섬마을";
        QTest::newRow("province only") << QStringList{"제주", "", "", "", ""} << "제주";
    }
    void firstAddressLineSkipsEmptyParts()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, juso1);
        QCOMPARE(ComposeJuso1(parts[0], parts[1], parts[2], parts[3], parts[4]), juso1);
    }

    void enterInThePostalBoxLooksUpOnlyTownNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lookup");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("postal code") << "135-080" << false;
        QTest::newRow("town") << "역삼" << true;
        // The leading blank makes this a lookup although a digit follows.
        QTest::newRow("blank first") << " 1" << true;
    }
    void enterInThePostalBoxLooksUpOnlyTownNames()
    {
        QFETCH(QString, text);
        QFETCH(bool, lookup);
        // Only Lookup is told apart from the rest; which other value an empty box or a postal code
        // gives is not checked here.
        QCOMPARE(PostalEntryOf(text) == PostalEntry::Lookup, lookup);
    }

    void searchTextIsTrimmedAndLosesQuotes()
    {
        QCOMPARE(CleanSearchText("  O'Brien's  "), QString("OBriens"));
        // QString() equals an empty string in this comparison, so a null and an empty result both
        // pass.
        QCOMPARE(CleanSearchText(" ' "), QString());
    }

    void typedCustomerNumbersArePadded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("readEnd");
        QTest::addColumn<QString>("number"); // "(none)" when not a whole number
        QTest::newRow("five digits") << "42" << 5 << "00042";
        QTest::newRow("already padded") << "00042" << 5 << "00042";
        QTest::newRow("longer than the pattern") << "123456" << 5 << "123456";
        QTest::newRow("no pattern") << "42" << 0 << "42";
        // A width of 25 is held to 20: 19 zeros and the 7.
        QTest::newRow("pattern capped at twenty") << "7" << 25 << "00000000000000000007";
        // The sign does not count towards the width, so five digits follow it.
        QTest::newRow("negative") << "-5" << 5 << "-00005";
        QTest::newRow("letters") << "4x" << 5 << "(none)";
        QTest::newRow("decimal") << "4.5" << 5 << "(none)";
    }
    void typedCustomerNumbersArePadded()
    {
        QFETCH(QString, text);
        QFETCH(int, readEnd);
        QFETCH(QString, number);
        // "(none)" stands in for an empty optional, which keeps the expected column plain text.
        QCOMPARE(CustomerNumberOf(text, readEnd).value_or("(none)"), number);
    }
};

QTEST_GUILESS_MAIN(TstCustomerLookups)
#include "tst_customerlookups.moc"
