/*
 * Checks the calendar component that keeps a solar and a lunar date in step and describes the day
 * in Korean texts, along with the astronomy functions beneath it. Setting either date converts to
 * the other, refreshes the texts and raises OnChange once; wrong lengths, non-numeric text and
 * months that can't be found each fail in their own way. The lower tests call the date arithmetic,
 * the pillars and the new moon search directly. A new component starts on the clock's date, so
 * tests set a known date before they compare.
 */
#include "calendar/SolarLunar.h"
#include "foundation/Clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace kivotra;
using namespace kivotra::lunar;

// Lets the optional flag serve as a test data column; an empty optional there means the value
// isn't compared.
Q_DECLARE_METATYPE(std::optional<bool>)

class TstSolarLunar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test, also a failed one, so a time fixed by one test can't reach the next.
    void cleanup() { Clock::setFixed(std::nullopt); }

    // Every worked example: set one date, read the whole component back.
    // An empty expected text or an unset flag is not checked.
    void examples_data()
    {
        QTest::addColumn<QString>("setSolar");
        QTest::addColumn<QString>("setLunar");
        QTest::addColumn<bool>("leapWanted");
        QTest::addColumn<QString>("solar");
        QTest::addColumn<QString>("lunar");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<std::optional<bool>>("large");
        QTest::addColumn<QStringList>("texts"); // WeekDayStr, S28DayStr, zStr1..zStr7

        const std::optional<bool> unchecked;
        // The new moon of 09-26 is day 1, so 10-15 is day 20. The next one falls on 10-25, 29 days
        // after the first, which makes this a small month. The texts are compared whole, so the
        // double spaces and the trailing space in the last three count.
        QTest::newRow("2003-10-15 described") << "2003-10-15"
                                              << "" << false << "2003-10-15"
                                              << "2003-09-20" << false << std::optional(false)
                                              << QStringList{"수요일",
                                                             "진",
                                                             "癸未년 壬戌월 辛酉일",
                                                             "이번달 절입 : 한로 양력2003년 10월 09일 01시 54분",
                                                             "이번달 중기 : 상강 양력2003년 10월 24일 04시 56분",
                                                             "다음달 절입 : 입동 양력2003년 11월 08일 05시 01분",
                                                             "이번달 합삭일시 : 양력 2003년 09월 26일 12시 19분 ",
                                                             "이번달   망일시 : 양력 2003년 10월 10일 16시 34분 ",
                                                             "다음달 합삭일시 : 양력 2003년 10월 25일 21시 54분 "};
        // From the new moon of 02-20 to that of 03-21 are 30 days, so the month is large, and
        // 03-03 is its day 13. The month pillar follows the solar terms and not the lunar month:
        // 03-03 comes before 경칩 on 03-05, so it still belongs to the month opened by 입춘.
        QTest::newRow("2004-03-03 described") << "2004-03-03"
                                              << "" << false << "2004-03-03"
                                              << "2004-02-13" << false << std::optional(true)
                                              << QStringList{"수요일",
                                                             "진",
                                                             "甲申년 丙寅월 辛巳일",
                                                             "이번달 절입 : 입춘 양력2004년 02월 04일 20시 40분",
                                                             "이번달 중기 : 우수 양력2004년 02월 19일 16시 35분",
                                                             "다음달 절입 : 경칩 양력2004년 03월 05일 14시 43분",
                                                             "이번달 합삭일시 : 양력 2004년 02월 20일 18시 09분 ",
                                                             "이번달   망일시 : 양력 2004년 03월 07일 08시 36분 ",
                                                             "다음달 합삭일시 : 양력 2004년 03월 21일 07시 42분 "};
        // From a solar date the leap flag is a result: the month begins with the new moon of
        // 03-21, which makes 04-01 day 12 of the leap month.
        QTest::newRow("leap 2nd month 2004") << "2004-04-01"
                                             << "" << false << "2004-04-01"
                                             << "2004-02-12" << true << unchecked << QStringList{};
        QTest::newRow("leap 4th month 2020 begins") << "2020-05-23"
                                                    << "" << false << "2020-05-23"
                                                    << "2020-04-01" << true << unchecked << QStringList{};
        QTest::newRow("leap 2nd month 2023 begins") << "2023-03-22"
                                                    << "" << false << "2023-03-22"
                                                    << "2023-02-01" << true << unchecked << QStringList{};
        // Together with the next row this shows that one lunar text stands for two solar dates, 30
        // days apart, and that only the flag decides.
        QTest::newRow("lunar 2020-04-01 leap wanted") << ""
                                                      << "2020-04-01" << true << "2020-05-23"
                                                      << "2020-04-01" << true << unchecked << QStringList{};
        QTest::newRow("lunar 2020-04-01 ordinary") << ""
                                                   << "2020-04-01" << false << "2020-04-23"
                                                   << "2020-04-01" << false << unchecked << QStringList{};
        QTest::newRow("lunar new year 2020") << "2020-01-25"
                                             << "" << false << "2020-01-25"
                                             << "2020-01-01" << false << unchecked << QStringList{};
        // The lunar year changes a day later, so a solar date in January 2020 still reads as 2019.
        QTest::newRow("lunar new year's eve 2020") << "2020-01-24"
                                                   << "" << false << "2020-01-24"
                                                   << "2019-12-30" << false << unchecked << QStringList{};
    }
    void examples()
    {
        QFETCH(QString, setSolar);
        QFETCH(QString, setLunar);
        QFETCH(bool, leapWanted);
        QFETCH(QString, solar);
        QFETCH(QString, lunar);
        QFETCH(bool, leap);
        QFETCH(std::optional<bool>, large);
        QFETCH(QStringList, texts);

        TSolarLunar c;
        if (!setSolar.isEmpty()) {
            c.setSolarDate(setSolar);
        } else {
            // The date goes in before the flag, because setting the flag converts the lunar date
            // stored at that moment.
            c.setLunarDate(setLunar);
            c.setIntercalaryMoon(leapWanted); // converts the lunar date again
        }
        QCOMPARE(c.SolarDate(), solar);
        QCOMPARE(c.LunarDate(), lunar);
        QCOMPARE(c.IntercalaryMoon(), leap);
        if (large)
            QCOMPARE(c.LargeMonthBool(), *large);
        if (!texts.isEmpty()) {
            // Must keep the order of the texts column, as the lists are compared item by item.
            const QStringList got{c.WeekDayStr(), c.S28DayStr(), c.zStr1(), c.zStr2(), c.zStr3(),
                                  c.zStr4(),      c.zStr5(),     c.zStr6(), c.zStr7()};
            QCOMPARE(got, texts);
        }
    }

    void startsOnToday()
    {
        // The clock has to be fixed before the component is built, since the constructor reads
        // today's date.
        Clock::setFixed(QDateTime(QDate(2020, 1, 25), QTime(10, 0)));
        TSolarLunar c;
        QCOMPARE(c.SolarDate(), QString("2020-01-25"));
        QCOMPARE(c.LunarDate(), QString("2020-01-01"));
    }

    void eachSettingRaisesOnChangeOnce()
    {
        TSolarLunar c;
        QSignalSpy changes(&c, &TSolarLunar::OnChange);
        c.setSolarDate("2003-10-15");
        QCOMPARE(changes.count(), 1);
        // Setting the lunar date also rewrites the solar one, yet that inner update must not raise
        // a second signal.
        c.setLunarDate("2020-04-01");
        QCOMPARE(changes.count(), 2);
    }

    void wrongLengthClearsTheOtherDate()
    {
        TSolarLunar c;
        c.setSolarDate("2003-10-15");
        QSignalSpy changes(&c, &TSolarLunar::OnChange);

        // Nine characters instead of ten: the text is not taken over and nothing is thrown. The
        // stored solar date and the weekday stay, only the lunar date is emptied, and no signal is
        // raised.
        c.setSolarDate("2003-10-5");
        QCOMPARE(c.SolarDate(), QString("2003-10-15"));
        QCOMPARE(c.LunarDate(), QString());
        QCOMPARE(c.WeekDayStr(), QString("수요일"));

        // The solar date already has this value, but setting it again still converts and fills the
        // lunar date. It is the one call here that raises the signal counted at the end.
        c.setSolarDate("2003-10-15");
        // An empty text counts as a wrong length too, here with the roles swapped: the lunar date
        // stays and the solar one is emptied.
        c.setLunarDate("");
        QCOMPARE(c.SolarDate(), QString());
        QCOMPARE(c.LunarDate(), QString("2003-09-20"));
        QCOMPARE(changes.count(), 1);
    }

    void nonNumericDateThrowsAndChangesNothing_data()
    {
        QTest::addColumn<bool>("solar");
        QTest::addColumn<QString>("text");
        // All these texts have the right ten characters, so they pass the length rule and fail on
        // their digits. This one has a capital letter O in the month; the last has a sign with no
        // digit after it.
        QTest::newRow("solar letters") << true << "2003-1O-15";
        QTest::newRow("solar empty date field") << true << "    -  -  ";
        QTest::newRow("lunar blank day") << false << "2003-10-  ";
        QTest::newRow("lunar sign only") << false << "+   -10-15";
    }
    void nonNumericDateThrowsAndChangesNothing()
    {
        QFETCH(bool, solar);
        QFETCH(QString, text);
        TSolarLunar c;
        c.setSolarDate("2003-10-15");
        // The spy is attached after the valid date is set, so its count covers the failing call
        // alone.
        QSignalSpy changes(&c, &TSolarLunar::OnChange);
        if (solar)
            QVERIFY_THROWS_EXCEPTION(DateTextError, c.setSolarDate(text));
        else
            QVERIFY_THROWS_EXCEPTION(DateTextError, c.setLunarDate(text));
        // The text must be parsed in full before anything is stored, or the throw would leave the
        // two dates out of step.
        QCOMPARE(c.SolarDate(), QString("2003-10-15"));
        QCOMPARE(c.LunarDate(), QString("2003-09-20"));
        QCOMPARE(changes.count(), 0);
    }

    // The astronomy finds no new moon starting some months (lunar 1984-12,
    // 2033-11 among them): nothing is converted and nothing left over stored.
    void unfoundLunarMonthChangesNothing()
    {
        // These four return an empty result and don't throw; month numbers outside 1 to 12 are
        // treated like a month that isn't found.
        QVERIFY(!LunarToSolar(1984, 12, 1, false));
        QVERIFY(!LunarToSolar(2033, 11, 15, false));
        QVERIFY(!LunarToSolar(2020, 13, 1, false));
        QVERIFY(!LunarToSolar(2020, 0, 1, false));

        TSolarLunar c;
        c.setSolarDate("2003-10-15");
        QSignalSpy changes(&c, &TSolarLunar::OnChange);
        // Unlike a wrong length, a well-formed date that can't be converted leaves both dates as
        // they were, the rejected lunar text included.
        c.setLunarDate("1984-12-01");
        QCOMPARE(c.SolarDate(), QString("2003-10-15"));
        QCOMPARE(c.LunarDate(), QString("2003-09-20"));
        QCOMPARE(changes.count(), 0);
    }

    void describedTextsAreReadOnly()
    {
        TSolarLunar c;
        c.setSolarDate("2003-10-15");
        // setProperty returns false for a property that has no write function; the getters below
        // confirm that the values stayed.
        QVERIFY(!c.setProperty("zStr1", "x"));
        QVERIFY(!c.setProperty("LargeMonthBool", true));
        QCOMPARE(c.zStr1(), QString("癸未년 壬戌월 辛酉일"));
        QCOMPARE(c.LargeMonthBool(), false);
    }

    void calendarArithmetic()
    {
        // 2000 is a leap year and 1900 is not, by the Gregorian rule. Year 0 exists and is common,
        // being divisible by 4000, while negative years divisible by 4 are leap.
        QCOMPARE(DayOfYear(2000, 12, 31), 366);
        QCOMPARE(DayOfYear(1900, 12, 31), 365);
        QCOMPARE(DayOfYear(4000, 12, 31), 365); // divisible by 4000: common
        QCOMPARE(DayOfYear(0, 12, 31), 365);
        QCOMPARE(DayOfYear(-4, 12, 31), 366);
        QCOMPARE(DaysBetween({2003, 1, 32}, {2003, 2, 1}), 0); // counts on past month end
        QCOMPARE(DaysBetween({1, 1, 1}, {0, 1, 1}), 365);
        QCOMPARE(DaysBetween({4001, 1, 1}, {4000, 1, 1}), 365);
        // A positive offset goes back in time and a negative one forward. Ten minutes before 00:05
        // on 1 March 4000 is 28 February, as that year has no 29th.
        QCOMPARE(MomentAt({4000, 3, 1, 0, 5}, 10), (Moment{4000, 2, 28, 23, 55}));
        QCOMPARE(MomentAt({2004, 2, 28, 23, 55}, -1440), (Moment{2004, 2, 29, 23, 55}));
        // The later moment comes first; one minute short of a day is 1439.
        QCOMPARE(MinutesBetween({1996, 2, 4, 22, 8}, {1996, 2, 3, 22, 9}), 1439);
        // Weekdays count from Sunday as 0 to Saturday as 6.
        QCOMPARE(WeekdayIndex({1996, 2, 4}), 0);
        QCOMPARE(WeekdayIndex({1996, 2, 3}), 6);
    }

    void hourBranchFromHalfPastElevenMovesTheDay()
    {
        const Pillars evening = FourPillars({2003, 10, 15}, 23, 29);
        const Pillars late = FourPillars({2003, 10, 15}, 23, 30);
        // A pillar is an index into the cycle of 60, and its remainder by 12 is the branch. At
        // 23:29 the branch is the last, 11; at 23:30 it wraps to 0 and the day pillar moves on
        // with it. The remainder by 60 covers a day that ends the cycle.
        QCOMPARE(evening.hour % 12, 11);
        QCOMPARE(late.hour % 12, 0);
        QCOMPARE(late.day, (evening.day + 1) % 60);
    }

    // The moon searches skip stretches that provably keep going; they must land
    // on exactly the minute of the day-by-day, hour-by-hour, minute-by-minute
    // walk. Every day of three years around the examples and a date every few
    // months across six millennia.
    void skippingSearchMatchesStepwiseWalk()
    {
        // MomentAt counts backwards, so the minus sign makes a positive dayOffset a date after
        // 2000-01-01. QFAIL returns only from this lambda: the failure is recorded and the loop
        // goes on to the next date.
        const auto check = [](qint64 dayOffset) {
            const Date d = MomentAt({2000, 1, 1, 0, 0}, -1440 * dayOffset).date();
            const MoonPhases fast = NewMoonsAround(d, MoonSearch::Skipping);
            const MoonPhases walk = NewMoonsAround(d, MoonSearch::Stepwise);
            if (!(fast == walk))
                QFAIL(qPrintable(FormatDateText(d)));
        };
        // 2000 to 2002 have 366 + 365 + 365 = 1096 days, so the first date is 2003-01-01. The end,
        // 2192, would be 2006-01-01 and is left out.
        for (qint64 n = 1096; n < 2192; ++n) // 2003 to 2005
            check(n);
        // The bounds are offsets from 2000: -730500 days is 2000 years back, near year 0, and
        // 1461000 is 4000 years on, near year 6000. Steps of 251 days keep the slow stepwise walk
        // affordable over that span.
        for (qint64 n = -730500; n < 1461000; n += 251) // about -2000 to 4000
            check(n);
    }
};

QTEST_GUILESS_MAIN(TstSolarLunar)
#include "tst_solarlunar.moc"
