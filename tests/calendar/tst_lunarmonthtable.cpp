/*
 * Checks the built-in table of lunar months, its conversion of lunar days to solar dates, and the
 * parser for its text form. A month holds its lunar year and number, a leap flag, its first solar
 * day and its length, and a conversion counts on from that first day. The first test walks the
 * whole table for gaps; the others try chosen days and a small text of their own.
 */
#include "calendar/LunarMonthTable.h"

#include <QTest>

using namespace kivotra;
using namespace kivotra::lunar;

class TstLunarMonthTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The shipped table is whole: each month starts the day after the one before
    // ends, lasts 29 or 30 days, and every year 1900-2050 has its twelve ordinary
    // months (the last two of 2050 are beyond the published range).
    void shippedTableIsContinuous()
    {
        const auto &months = LunarMonthTable::official().months();
        // 151 years of twelve months are 1812 entries before leap months, so a table cut short
        // fails here, before front() and back() are read.
        QVERIFY(months.size() > 1800);
        QCOMPARE(months.front().year, 1900);
        QCOMPARE(months.back().year, 2050);
        for (std::size_t i = 1; i < months.size(); ++i) {
            const auto &a = months[i - 1];
            const auto &b = months[i];
            QVERIFY2(a.length == 29 || a.length == 30, qPrintable(FormatDateText(a.first)));
            // DaysBetween takes the later date first. A gap, an overlap or a wrong length each
            // break this equality.
            QVERIFY2(DaysBetween(b.first, a.first) == a.length, qPrintable(FormatDateText(b.first)));
        }
        for (int year = 1900; year <= 2050; ++year) {
            for (int month = 1; month <= (year == 2050 ? 10 : 12); ++month)
                QVERIFY2(LunarMonthTable::official().find(year, month, false),
                         qPrintable(QString("%1-%2").arg(year).arg(month)));
        }
    }

    void convertsLunarDays_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<QString>("solar"); // empty: no result

        QTest::newRow("new year 2020") << 2020 << 1 << 1 << false << "2020-01-25";
        QTest::newRow("leap 4th 2020") << 2020 << 4 << 1 << true << "2020-05-23";
        // The ordinary 4th month starts 30 days before the leap one, so the flag alone moves the
        // result by a month.
        QTest::newRow("ordinary 4th 2020") << 2020 << 4 << 1 << false << "2020-04-23";
        QTest::newRow("leap 2nd 2023") << 2023 << 2 << 1 << true << "2023-03-22";
        QTest::newRow("chuseok 2033") << 2033 << 8 << 15 << false << "2033-09-08";
        QTest::newRow("leap 11th 2033") << 2033 << 11 << 1 << true << "2033-12-22";
        // This month starts on 2017-05-26 and has 29 days. Day 30 is still accepted and lands on
        // the first day of the next month, 29 days after the start.
        QTest::newRow("30th of a short month counts on") << 2017 << 5 << 30 << false << "2017-06-24";
        // Asking for a leap month the year lacks gives no result; it doesn't fall back to the
        // ordinary month.
        QTest::newRow("no leap 3rd 2020") << 2020 << 3 << 1 << true << "";
        QTest::newRow("beyond the table") << 2051 << 1 << 1 << false << "";
        // Days outside 1 to 30 are refused, whatever the month's length.
        QTest::newRow("day 31") << 2020 << 1 << 31 << false << "";
        QTest::newRow("day 0") << 2020 << 1 << 0 << false << "";
    }
    void convertsLunarDays()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(bool, leap);
        QFETCH(QString, solar);
        const auto got = LunarMonthTable::official().toSolar(year, month, day, leap);
        QCOMPARE(got ? FormatDateText(*got) : QString(), solar);
    }

    void parseSkipsCommentsAndOrdersMonths()
    {
        // A line holds year, month, leap flag, first solar day and length. The leap month is given
        // first on purpose, with a comment, a blank line and a CRLF ending to get past.
        const LunarMonthTable t =
            LunarMonthTable::parse("# header\n2020 04 1 2020-05-23 29\n\n2020 04 0 2020-04-23 30\r\n");
        QCOMPARE(t.months().size(), std::size_t(2));
        // The ordinary month must come first after parsing, though it was second in the text.
        QVERIFY(!t.months()[0].leap);
        QCOMPARE(t.find(2020, 4, true)->first, (Date{2020, 5, 23}));
    }
};

QTEST_GUILESS_MAIN(TstLunarMonthTable)
#include "tst_lunarmonthtable.moc"
