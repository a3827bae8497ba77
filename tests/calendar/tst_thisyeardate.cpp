/*
 * Checks how a stored birthday or anniversary, solar or lunar, is turned into its date in the
 * current year, and when no date comes back. The data-driven tests fix the clock to 1 March of a
 * chosen year, convert one text and compare it with a literal date or, outside the official table,
 * with the astronomical conversion. The clock is global state, so cleanup() releases it after each
 * row. A last test runs several conversions in a set order to show that none affects the next.
 */
#include "calendar/SolarLunar.h"
#include "calendar/ThisYearDate.h"
#include "foundation/Clock.h"

#include <QTest>

using namespace kivotra;

class TstThisYearDate : public QObject {
    Q_OBJECT

    static void setYear(int year) { Clock::setFixed(QDateTime(QDate(year, 3, 1), QTime(9, 0))); }
    // Folds an empty optional into "(none)", so one text column can hold both converted dates and
    // refusals.
    static QString result(const QString &date, const QString &calendar)
    {
        return ThisYearDate(date, calendar).value_or("(none)");
    }

private Q_SLOTS:
    void cleanup() { Clock::setFixed(std::nullopt); }

    void thisYearsDate_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("expected");

        QTest::newRow("solar") << 2024 << "1970-10-03"
                               << "양"
                               << "2024-10-03";
        // Four blanks stand where the year would be, so month and day keep their positions and the
        // text its ten characters.
        QTest::newRow("solar without its year") << 2024 << "    -05-05"
                                                << "양"
                                                << "2024-05-05";
        // The year is exchanged as text and the day is not checked against the calendar:
        // 2023-02-29 comes back although 2023 has no such day.
        QTest::newRow("solar 29 February kept in a common year") << 2023 << "1980-02-29"
                                                                 << "양"
                                                                 << "2023-02-29";
        // The astronomy puts 2033's leap month after the 7th month, which would
        // move this Chuseok a month late; the official calendar has it after the 11th.
        QTest::newRow("lunar 08-15 in 2033") << 2033 << "1970-08-15"
                                             << "음"
                                             << "2033-09-08";
        // Lunar 2020 has a 4th month and a leap 4th month; the leap one starts a month later, in
        // May, so an April result proves the ordinary one was taken.
        QTest::newRow("lunar 04-01 in 2020 is the ordinary month") << 2020 << "1990-04-01"
                                                                   << "음"
                                                                   << "2020-04-23";
        QTest::newRow("lunar 02-01 in 2023 is the ordinary month") << 2023 << "1990-02-01"
                                                                   << "음"
                                                                   << "2023-02-20";
        // The astronomy starts lunar 2015-07 a day late.
        QTest::newRow("lunar 07-01 in 2015") << 2015 << "1960-07-01"
                                             << "음"
                                             << "2015-08-14";
        // Lunar 2024-12-05 is 2025-01-04: last year's 12-05 falls in this year.
        QTest::newRow("lunar date in next solar year") << 2024 << "1950-12-05"
                                                       << "음"
                                                       << "2024-01-15";
        // Counterpart of the row above: lunar 2024-12-01 is the last day of solar 2024, so one day
        // later the previous lunar year has to be used instead.
        QTest::newRow("lunar 12-01 stays in this year") << 2024 << "1950-12-01"
                                                        << "음"
                                                        << "2024-12-31";
        // The astronomy finds no lunar 1984-12 at all.
        QTest::newRow("lunar 1984-12 from 1985") << 1985 << "1950-12-01"
                                                 << "음"
                                                 << "1985-01-21";
        QTest::newRow("unknown calendar") << 2024 << "1970-10-03"
                                          << ""
                                          << "(none)";
        // The one-digit month leaves nine characters. The next row repeats the text as a solar
        // date, since both calendars must refuse it.
        QTest::newRow("short date") << 2024 << "1970-8-15"
                                    << "음"
                                    << "(none)";
        QTest::newRow("short solar date") << 2024 << "1970-8-15"
                                          << "양"
                                          << "(none)";
        // The length is right here; the letter O in the month is what has to be refused.
        QTest::newRow("letters") << 2024 << "1970-O8-15"
                                 << "음"
                                 << "(none)";
        // A field left blank still has its ten characters and both hyphens, so a length check
        // alone would let it through.
        QTest::newRow("empty date field") << 2024 << "    -  -  "
                                          << "양"
                                          << "(none)";
        QTest::newRow("lunar month 13") << 2024 << "1970-13-01"
                                        << "음"
                                        << "(none)";
        // A lunar month has 30 days at most, so day 31 is refused even where the solar month has
        // one.
        QTest::newRow("lunar day 31") << 2024 << "1970-01-31"
                                      << "음"
                                      << "(none)";
    }
    void thisYearsDate()
    {
        QFETCH(int, year);
        QFETCH(QString, date);
        QFETCH(QString, calendar);
        QFETCH(QString, expected);
        setYear(year);
        QCOMPARE(result(date, calendar), expected);
    }

    // Beyond the official table the astronomical conversion answers, as an
    // ordinary month.
    void beyondTheTableUsesTheAstronomy_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::newRow("2060") << 2060 << 8;
        QTest::newRow("2050 after the last published month") << 2050 << 11;
        QTest::newRow("1899") << 1899 << 3;
    }
    void beyondTheTableUsesTheAstronomy()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        setYear(year);
        const auto expected = lunar::LunarToSolar(year, month, 15, false);
        // The lunar date must fall in the same solar year; otherwise the previous lunar year would
        // be used, and the comparison below would test something else.
        QVERIFY(expected && expected->year == year);
        // Pads the month to two digits, 8 to "08", because shorter texts are refused. The year
        // 1950 plays no part in the result.
        QCOMPARE(result(QString("1950-%1-15").arg(month, 2, 10, QChar('0')), "음"),
                 lunar::FormatDateText(*expected));
    }

    // A customer whose lunar 5-30 lands on the first day of 2017's leap 5th
    // month left a shared converter flagged "leap", and the next customer's
    // 5-10 went to the leap month. Each conversion now stands alone.
    void noLeapFlagCarriesOver()
    {
        setYear(2017);
        TSolarLunar shared;
        shared.setIntercalaryMoon(false);
        shared.setLunarDate("2017-05-30");
        QVERIFY(shared.IntercalaryMoon()); // the order that used to leak

        // Taken before the 5-30 conversion, to have a value that conversion cannot have touched.
        const QString alone = result("1970-05-10", "음");
        // The ordinary 5th month of 2017 has 29 days, so 5-30 runs over to 24 June, 20 days after
        // 5-10 on 4 June.
        QCOMPARE(result("1960-05-30", "음"), QString("2017-06-24"));
        QCOMPARE(result("1970-05-10", "음"), alone);
        QCOMPARE(alone, QString("2017-06-04"));
    }
};

QTEST_GUILESS_MAIN(TstThisYearDate)
#include "tst_thisyeardate.moc"
