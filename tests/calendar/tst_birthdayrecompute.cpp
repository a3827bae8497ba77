/*
 * Checks the yearly pass that rewrites each customer's birthday and anniversary for the current
 * year and counts the age anew. The clock stands at 2033-03-01 in a new store for every case, so
 * "this year" is 2033. Cases insert rows with add, run RecomputeBirthdays over the whole table,
 * and read the three derived columns back with thisYear. Bad or missing input must leave old
 * values in place without stopping the pass.
 */
#include "calendar/BirthdayRecompute.h"
#include "foundation/Clock.h"
#include "store/CreateDB.h"
#include "store/Records.h"

#include "support/TestStore.h"
#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// Cases fill this by position, so the field order is part of every data row: birthday, its
// calendar, this year's date, age, then the same for the anniversary without an age. Fields left
// out become null.
struct Customer {
    QVariant birthDay, bEm, yBirthDay, nai, marryDay, mEm, yMarryDay;
};

} // namespace

// Lets Customer travel through QTest::addColumn and QFETCH. The macro specialises a Qt template
// and must stand at global scope, which is why the unnamed namespace closes and opens again around
// it.
Q_DECLARE_METATYPE(Customer)

namespace {

// Gono is the same for every row, so the returned number is what tells customers apart; thisYear
// looks rows up by it.
qint64 add(const Customer &c)
{
    return InsertRecord(Store(), "Gomast",
                        {{"Gono", "00001"},
                         {"gName", "고객"},
                         {"BirthDay", c.birthDay},
                         {"BEm", c.bEm},
                         {"YbirthDay", c.yBirthDay},
                         {"Nai", c.nai},
                         {"MarryDay", c.marryDay},
                         {"MEm", c.mEm},
                         {"YMarryDay", c.yMarryDay}});
}

QVariantList thisYear(qint64 num)
{
    QSqlQuery q = Exec(Store(), "SELECT YbirthDay, Nai, YMarryDay FROM Gomast WHERE Num = ?", {num});
    // A query starts before its first record, so values can be read only after next(). num must
    // belong to a stored row.
    q.next();
    return {q.value(0), q.value(1), q.value(2)};
}

} // namespace

class TstBirthdayRecompute : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        Clock::setFixed(QDateTime(QDate(2033, 3, 1), QTime(9, 0)));
    }
    void cleanup()
    {
        Clock::setFixed(std::nullopt);
        store.reset();
    }

    void rowsGetThisYearsDatesAndAge_data()
    {
        QTest::addColumn<Customer>("before");
        QTest::addColumn<QVariantList>("after"); // YbirthDay, Nai, YMarryDay

        // Lunar 08-15 falls on 2033-09-08. The age counts the birth year as one: 2033 - 1970 + 1 =
        // 64.
        const QVariant none;
        // The official calendar; the astronomy would put it a month later.
        QTest::newRow("lunar 08-15 in 2033") << Customer{"1970-08-15", "음", "2032-09-19", 63, none, none, none}
                                             << QVariantList{"2033-09-08", 64, none};
        // A solar date just takes the new year as text, so 02-29 becomes 2033-02-29 although 2033
        // has no such day.
        QTest::newRow("solar birthday and lunar anniversary")
            << Customer{"1980-02-29", "양", none, 53, "2001-10-10", "음", "2032-11-11"}
            << QVariantList{"2033-02-29", 54, "2033-11-01"};
        // An empty birthday skips only the birthday half; the anniversary of the same row still
        // moves to 2033.
        QTest::newRow("empty birthday box keeps this-year date and age")
            << Customer{"    -  -", "양", "2032-01-01", 7, "2005-05-05", "양", none}
            << QVariantList{"2032-01-01", 7, "2033-05-05"};
        QTest::newRow("wider empty box") << Customer{"    -  -  ", "음", "2032-01-01", 7, none, none, none}
                                         << QVariantList{"2032-01-01", 7, none};
        QTest::newRow("no calendar: age only") << Customer{"1990-03-03", "", "2032-03-03", 43, none, none, none}
                                               << QVariantList{"2032-03-03", 44, none};
        // Unlike an empty box, an unreadable birth year holds back the whole row, its valid
        // anniversary included.
        QTest::newRow("year not a number leaves the row")
            << Customer{"19x0-05-05", "양", "2032-05-05", 10, "2001-01-01", "양", "2032-01-01"}
            << QVariantList{"2032-05-05", 10, "2032-01-01"};
        QTest::newRow("unconvertible lunar day keeps the date, age still counted")
            << Customer{"1970-02-31", "음", "2032-03-20", 63, none, none, none}
            << QVariantList{"2032-03-20", 64, none};
        // Nulls must stay null and not turn into empty text or age 0.
        QTest::newRow("nothing stored") << Customer{} << QVariantList{none, none, none};
    }
    void rowsGetThisYearsDatesAndAge()
    {
        QFETCH(Customer, before);
        QFETCH(QVariantList, after);
        // A neighbour row before and after, so each case runs amid others.
        const qint64 first = add({"1970-08-15", "음", none(), none(), none(), none(), none()});
        const qint64 num = add(before);
        const qint64 last = add({"2000-01-01", "양", none(), none(), none(), none(), none()});

        RecomputeBirthdays(Store());

        const QVariantList got = thisYear(num);
        QCOMPARE(got.size(), after.size());
        for (int i = 0; i < got.size(); ++i) {
            // Nullness is compared apart from the text, since a null and an empty string both give
            // "" from toString. Comparing as text also lets the int ages match whatever number
            // type the database returns.
            QCOMPARE(got[i].isNull(), after[i].isNull());
            if (!after[i].isNull())
                QCOMPARE(got[i].toString(), after[i].toString());
        }
        // The last row comes after the tested one, so its new date shows that a skipped or bad row
        // didn't end the pass.
        QCOMPARE(thisYear(first)[0].toString(), QString("2033-09-08"));
        QCOMPARE(thisYear(last)[0].toString(), QString("2033-01-01"));
    }

    void progressFollowsEveryRow()
    {
        for (int i = 0; i < 3; ++i)
            add({"1970-08-15", "음", {}, {}, {}, {}, {}});
        QList<QPair<int, int>> calls;
        RecomputeBirthdays(Store(), [&](int done, int total) { calls.append({done, total}); });
        // The count is reported from 1 up and ends at the total, so the final call has done equal
        // to total.
        QCOMPARE(calls, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    }

    void emptyTableIsFine()
    {
        int calls = 0;
        RecomputeBirthdays(Store(), [&](int, int) { ++calls; });
        // With no rows the callback isn't called at all, so it never gets a total of 0.
        QCOMPARE(calls, 0);
    }

private:
    // Kept out of the slots section, as Qt Test would run a private slot as a test.
    static QVariant none() { return {}; }
};

QTEST_GUILESS_MAIN(TstBirthdayRecompute)
#include "tst_birthdayrecompute.moc"
