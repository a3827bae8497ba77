/*
 * Checks the cash book on a test store: running balances, period deletes, refused input, account
 * codes and week bounds. init() makes a book of five entries and keeps their numbers in nums,
 * through which the tests pick an entry. Two data-driven tests carry the action itself as an
 * Operation, a function called with the store and nums. verifyBalances() then adds up the amounts
 * anew in book order, so the stored balances are measured against sums the test makes itself. The
 * clock stands at 2026-01-15, which matters for period deletes that run past today.
 */
#include "cashbook/Accounts.h"
#include "cashbook/CashBook.h"
#include "foundation/Clock.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreError.h"

#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QTest>
#include <functional>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// Num is 0 for an entry that is not stored yet; AddEntry() returns the number it was given. The
// account name is made from the code, so the two always fit together.
CashEntry entry(const QString &date, double in, double out, const QString &code = "0001")
{
    return {0, date, code, QStringLiteral("계정") + code, QStringLiteral("내용"), in, out};
}

// Every balance equals the running sum in book order, blanks counting 0.
void verifyBalances(QSqlDatabase db)
{
    QSqlQuery q = Exec(db, "SELECT Num, Inpay, Outpay, Janpay FROM Account ORDER BY GDate, Num");
    double running = 0;
    while (q.next()) {
        running += q.value(1).toDouble() - q.value(2).toDouble();
        // The small tolerance allows for rounding in sums of doubles. QFAIL returns from this
        // function only: the first wrong balance is recorded as a failure, but the calling test
        // runs on.
        if (qAbs(q.value(3).toDouble() - running) > 1e-6)
            QFAIL(qPrintable(QStringLiteral("entry %1: balance %2, running sum %3")
                                 .arg(q.value(0).toLongLong())
                                 .arg(q.value(3).toDouble())
                                 .arg(running)));
    }
}

double lastBalance(QSqlDatabase db)
{
    // The exact reverse of book order, so the row found is the one whose balance closes the book.
    // An empty book gives 0.
    QSqlQuery q = Exec(db, "SELECT Janpay FROM Account ORDER BY GDate DESC, Num DESC LIMIT 1");
    return q.next() ? q.value(0).toDouble() : 0;
}

int count(QSqlDatabase db, const QString &where = "1 = 1")
{
    // The condition is pasted into the SQL as it stands, so it has to be a complete expression. -1
    // can't be mistaken for a real count.
    QSqlQuery q = Exec(db, "SELECT COUNT(*) FROM Account WHERE " + where);
    return q.next() ? q.value(0).toInt() : -1;
}

using Operation = std::function<void(QSqlDatabase, const QList<qint64> &)>;

} // namespace

// Lets an Operation be stored in a test data column and fetched again. The macro specializes a Qt
// template and therefore has to stand outside the namespace.
Q_DECLARE_METATYPE(Operation)

class TstCashBook : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // The index follows the order of making, not the dates: in book order the entries are nums[1],
    // nums[2], nums[0], nums[3], nums[4].
    QList<qint64> nums; // the book below, in entry order

private Q_SLOTS:
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        store = std::make_unique<TestStore>();
        QSqlDatabase db = Store();
        // Two entries on one date, entered out of date order, one with blank
        // amounts as an old book may hold, written without balances.
        nums = {AddEntry(db, entry("2026-01-10", 1000, 0)), AddEntry(db, entry("2026-01-05", 500, 0)),
                AddEntry(db, entry("2026-01-05", 0, 200)), AddEntry(db, entry("2026-01-20", 0, 300)),
                AddEntry(db, entry("2026-02-01", 700, 100))};
        // entry() can pass only numbers, so the blanks are written by SQL. That goes past the
        // program's own upkeep of the balances, which is why they are cleared and built anew
        // below.
        Exec(db, "UPDATE Account SET Inpay = NULL, Outpay = NULL WHERE Num = ?", {nums[3]});
        Exec(db, "UPDATE Account SET Janpay = 0");
        // Leaves the balances 500, 300, 1300, 1300, 1900 in book order. Tests below count on these
        // figures, above all on the closing 1900.
        RecomputeBalances(db);
    }
    void cleanup()
    {
        store.reset();
        Clock::setFixed(std::nullopt);
    }

    void recomputeGivesRunningSums()
    {
        QSqlDatabase db = Store();
        verifyBalances(db);
        QSqlQuery q = Exec(db, "SELECT Janpay FROM Account ORDER BY GDate, Num");
        QList<double> balances;
        while (q.next())
            balances.append(q.value(0).toDouble());
        // Equal dates keep entry order; the blank entry changes nothing.
        QCOMPARE(balances, QList<double>({500, 300, 1300, 1300, 1900}));
    }

    // A step takes whole dates: the two entries of 2026-01-05 stay together,
    // and each step starts from the balance before it.
    void recomputeStepsThroughWholeDates()
    {
        QSqlDatabase db = Store();
        Exec(db, "UPDATE Account SET Janpay = 0");
        QList<std::pair<int, int>> reports;
        // With a step size of 2 the first step takes both entries of 2026-01-05 and ends at 300.
        // The second goes on from there over 01-10 and 01-20 to 1300, and the third adds the 600
        // of 02-01 to reach 1900. The callback hears after each step how many of the five are
        // done.
        RecomputeBalances(
            db,
            [&](int done, int total) {
                reports.append({done, total});
            },
            2);
        // The outer parentheses are needed because braces do not keep the preprocessor from
        // splitting the macro's arguments at the commas.
        QCOMPARE(reports, (QList<std::pair<int, int>>{{2, 5}, {4, 5}, {5, 5}}));
        verifyBalances(db);
        QCOMPARE(lastBalance(db), 1900.0);

        // In an empty book there is no step to report, so the callback must not be called at all,
        // not even with 0 of 0.
        Exec(db, "DELETE FROM Account");
        reports.clear();
        RecomputeBalances(
            db,
            [&](int done, int total) {
                reports.append({done, total});
            },
            2);
        QVERIFY(reports.isEmpty());
    }

    // Each row gives an operation, the number of entries it must leave and, if set, the balance of
    // the entry made last. All rows start from the five entries of init().
    void operationsKeepTheInvariant_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QVariant>("lastMade"); // the balance of the entry made last, where it matters
        // The operations run only after this function has returned, so the helpers capture their
        // arguments by value. References would be dangling by then.
        auto add = [](QString date, double in, double out) {
            return Operation([=](QSqlDatabase db, const QList<qint64> &) { AddEntry(db, entry(date, in, out)); });
        };
        // Loads the entry first, so its code, name and text stay as stored and only the date and
        // the amounts change. A failed QVERIFY leaves just the lambda, but the test is still
        // marked as failed.
        auto move = [](int which, QString date, double in, double out) {
            return Operation([=](QSqlDatabase db, const QList<qint64> &n) {
                CashEntry e;
                QVERIFY(LoadEntry(db, n[which], e));
                e.GDate = date, e.Inpay = in, e.Outpay = out;
                QVERIFY(UpdateEntry(db, e));
            });
        };
        auto remove = [](int which) {
            return Operation([=](QSqlDatabase db, const QList<qint64> &n) { QVERIFY(DeleteEntry(db, n[which])); });
        };
        // A period delete also adds its carry-forward entry, so the expected count is 5 less the
        // entries in the period plus 1.
        auto period = [](QString from, QString to) {
            return Operation([=](QSqlDatabase db, const QList<qint64> &) { DeletePeriod(db, from, to); });
        };
        // A period delete, then an entry of 10 made for a day.
        auto periodThenAdd = [](QString from, QString to, QString date) {
            return Operation([=](QSqlDatabase db, const QList<qint64> &) {
                DeletePeriod(db, from, to);
                AddEntry(db, entry(date, 10, 0));
            });
        };
        QTest::newRow("add at the end") << add("2026-03-01", 50, 0) << 6 << QVariant();
        // Stands ahead of the whole book, so each later balance has to drop by 75.5.
        QTest::newRow("add before all") << add("2025-12-31", 0, 75.5) << 6 << QVariant();
        QTest::newRow("add on an equal date") << add("2026-01-05", 10, 0) << 6 << QVariant();
        // The last entry becomes the first, so the balances of all the others have to move with
        // it.
        QTest::newRow("edit moves earlier") << move(4, "2026-01-01", 1, 2) << 5 << QVariant();
        QTest::newRow("edit moves later") << move(1, "2026-12-31", 500, 0) << 5 << QVariant();
        QTest::newRow("edit blank amounts") << move(3, "2026-01-20", 40, 0) << 5 << QVariant();
        // nums[1] was made second but is the first in book order. nums[2] below shares its date.
        QTest::newRow("delete first") << remove(1) << 4 << QVariant();
        QTest::newRow("delete of an equal date") << remove(2) << 4 << QVariant();
        QTest::newRow("delete last") << remove(4) << 4 << QVariant();
        QTest::newRow("period at the start") << period("2026-01-01", "2026-01-05") << 4 << QVariant();
        QTest::newRow("period in the middle") << period("2026-01-06", "2026-01-12") << 5 << QVariant();
        QTest::newRow("period at the end") << period("2026-01-21", "2026-12-31") << 5 << QVariant();
        // All five entries go, and the carry-forward entry alone remains.
        QTest::newRow("whole book") << period("2000-01-01", "2099-12-31") << 1 << QVariant();
        // Nothing lies between these dates, yet the count rises to 6 because the carry-forward
        // entry is made all the same.
        QTest::newRow("empty period") << period("2026-01-11", "2026-01-19") << 6 << QVariant();
        // Today is 2026-01-15: the period 01-06..01-20 runs on past it and
        // carries 1,000 forward; entries are made afterwards inside the
        // period, before it and after it. 01-16..02-28 lies wholly after today.
        const QString from = "2026-01-06", to = "2026-01-20";
        // The entry made last is the carry-forward itself: 300 from before the period plus the
        // 1,000 it carries.
        QTest::newRow("period ending after today") << period(from, to) << 4 << QVariant(1300.0);
        QTest::newRow("then an entry for today") << periodThenAdd(from, to, "2026-01-15") << 5 << QVariant(1310.0);
        QTest::newRow("then inside, after today")
            << periodThenAdd(from, to, "2026-01-18") << 5 << QVariant(1310.0);
        // 300 + 10 = 310 shows that the carry-forward stands after 01-12, while the 1,310 for
        // 01-15 above shows that it stands before an entry made for today. Dating it on the
        // period's last day, 01-20, would break the row for today.
        QTest::newRow("then inside, before today")
            << periodThenAdd(from, to, "2026-01-12") << 5 << QVariant(310.0);
        QTest::newRow("then before it") << periodThenAdd(from, to, "2026-01-01") << 5 << QVariant(10.0);
        QTest::newRow("then after it") << periodThenAdd(from, to, "2026-01-25") << 5 << QVariant(1310.0);
        // The entries of 01-20 and 02-01 go, worth 0 and 600. 1,300 + 600 + 10 = 1,910 holds only
        // if the carry-forward stands ahead of the new entry of 01-20, not at the end of the
        // period.
        QTest::newRow("period after today")
            << periodThenAdd("2026-01-16", "2026-02-28", "2026-01-20") << 5 << QVariant(1910.0);
    }
    void operationsKeepTheInvariant()
    {
        QFETCH(Operation, operation);
        QFETCH(int, entries);
        QFETCH(QVariant, lastMade);
        QSqlDatabase db = Store();
        operation(db, nums);
        QCOMPARE(count(db), entries);
        verifyBalances(db);
        // An invalid QVariant means the row sets no such balance. The highest Num marks the entry
        // made last, wherever its date puts it in the book.
        if (lastMade.isValid())
            QCOMPARE(scalar("SELECT Janpay FROM Account ORDER BY Num DESC LIMIT 1").toDouble(),
                     lastMade.toDouble());
    }

    void periodDeleteCarriesItsSumsForward()
    {
        QSqlDatabase db = Store();
        const double before = lastBalance(db);
        // The period holds 500 and 1,000 of income and 200 of expense. The two sums are carried
        // side by side as 1500 and 200, not as a net 1300.
        const qint64 carry = DeletePeriod(db, "2026-01-05", "2026-01-10");
        CashEntry e;
        QVERIFY(LoadEntry(db, carry, e));
        // Dated the period's last day: the later entries keep their balances.
        QCOMPARE(e.GDate, QStringLiteral("2026-01-10"));
        QCOMPARE(e.GaejungCode, CarryForwardCode);
        QCOMPARE(e.GaejungName, CarryForwardName);
        QCOMPARE(e.InOutText, QStringLiteral("2026-01-05~2026-01-10"));
        QCOMPARE(e.Inpay, 1500.0);
        QCOMPARE(e.Outpay, 200.0);
        // The three entries are gone and only the carry-forward stands in the period.
        QCOMPARE(count(db, "GDate >= '2026-01-05' AND GDate <= '2026-01-10'"), 1);
        QCOMPARE(lastBalance(db), before);
        verifyBalances(db);
    }

    // Even without entries to sum up, DeletePeriod() returns the number of a stored entry, with
    // amounts of 0.
    void emptyPeriodAddsZeroCarryForward()
    {
        QSqlDatabase db = Store();
        CashEntry e;
        QVERIFY(LoadEntry(db, DeletePeriod(db, "2026-05-01", "2026-05-31"), e));
        QCOMPARE(e.Inpay, 0.0);
        QCOMPARE(e.Outpay, 0.0);
    }

    // The dates fail in different ways: a day the calendar lacks, an input mask left blank, a
    // period that runs backwards and a month written with one digit.
    void badInputIsRefusedBeforeWriting_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("entry date") << Operation([](QSqlDatabase db, const QList<qint64> &) {
            AddEntry(db, entry("2026-02-30", 1, 0));
        }) << BadEntryDateMessage;
        QTest::newRow("edited date") << Operation([](QSqlDatabase db, const QList<qint64> &n) {
            CashEntry e;
            LoadEntry(db, n[0], e);
            e.GDate = "    -  -  ";
            UpdateEntry(db, e);
        }) << BadEntryDateMessage;
        QTest::newRow("period from after to") << Operation([](QSqlDatabase db, const QList<qint64> &) {
            DeletePeriod(db, "2026-02-01", "2026-01-01");
        }) << BadPeriodMessage;
        QTest::newRow("period not a date") << Operation([](QSqlDatabase db, const QList<qint64> &) {
            DeletePeriod(db, "2026-01-01", "2026-1-31");
        }) << BadPeriodMessage;
    }
    void badInputIsRefusedBeforeWriting()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, message);
        QSqlDatabase db = Store();
        // One text per entry from its number, date and balance. Comparing the lists before and
        // after shows a row that was added, removed, moved to another date or given a new balance.
        const QString entries = "SELECT Num || GDate || Janpay FROM Account ORDER BY Num";
        const QStringList before = texts(entries);
        try {
            operation(db, nums);
            // Reached only when the operation did not throw, which is a failure too.
            QFAIL("accepted");
        } catch (const CashBookError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(texts(entries), before);
    }

    void failedStoreLeavesEveryBalance()
    {
        QSqlDatabase db = Store();
        // The store refuses a balance past a billion, as a full disk would refuse a page.
        RefuseWrites("Account", "UPDATE OF Janpay", "NEW.Janpay > 1e9");
        // The entry stands before all others, so its 2e9 would lift every balance past the limit.
        // Only updates of Janpay are refused, not the insert, so the count of 5 below shows that
        // the new row was taken back as well.
        QVERIFY_THROWS_EXCEPTION(StoreError, AddEntry(db, entry("2026-01-01", 2e9, 0)));
        QCOMPARE(count(db), 5);
        verifyBalances(db);
        QCOMPARE(lastBalance(db), 1900.0);
    }

    // An entry that no longer exists is answered with false, not with an exception, and an update
    // must not bring it back as a new row.
    void goneEntriesAreSkipped()
    {
        QSqlDatabase db = Store();
        QVERIFY(DeleteEntry(db, nums[0]));
        QVERIFY(!DeleteEntry(db, nums[0]));
        CashEntry e = entry("2026-01-01", 1, 1);
        e.Num = nums[0];
        QVERIFY(!UpdateEntry(db, e));
        QCOMPARE(count(db), 4);
    }

    void descriptionIsCutToItsBytes()
    {
        QSqlDatabase db = Store();
        CashEntry e = entry("2026-01-01", 1, 0);
        e.InOutText = QString(20, QChar(0xAC00)); // 40 bytes in code page 949
        QVERIFY(LoadEntry(db, AddEntry(db, e), e));
        // 15 syllables of two bytes each fill the 30 bytes that are kept.
        QCOMPARE(e.InOutText, QString(15, QChar(0xAC00)));
    }

    // The next code is the highest numeric one plus 1, padded to four digits. An empty expected
    // text means that no code is left and the call has to throw.
    void nextAccountCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("next");
        QTest::newRow("first") << QStringList() << "0001";
        QTest::newRow("after nine") << QStringList(
            {"0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008", "0009"})
                                    << "0010";
        // The higher code is stored first, so taking the row added last would give 0003.
        QTest::newRow("highest, not last") << QStringList({"0007", "0002"}) << "0008";
        QTest::newRow("text codes ignored") << QStringList({"0003", "AB"}) << "0004";
        QTest::newRow("never 0000") << QStringList({"0000"}) << "0001";
        QTest::newRow("last one") << QStringList({"9998"}) << "9999";
        QTest::newRow("full") << QStringList({"9999"}) << "";
    }
    void nextAccountCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, next);
        QSqlDatabase db = Store();
        for (const QString &code : codes) {
            Account a{0, code, "이름", IncomeKind};
            SaveAccount(db, a);
        }
        if (next.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(CashBookError, NextAccountCode(db));
            return;
        }
        QCOMPARE(NextAccountCode(db), next);
    }

    void weekRunsMondayToSunday_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("monday") << QDate(2026, 12, 14);
        QTest::newRow("wednesday") << QDate(2026, 12, 16);
        // Sunday closes the week that began on the 14th; it does not open the next one.
        QTest::newRow("sunday") << QDate(2026, 12, 20);
    }
    void weekRunsMondayToSunday()
    {
        QFETCH(QDate, day);
        QCOMPARE(WeekStart(day), QStringLiteral("2026-12-14"));
        QCOMPARE(WeekEnd(day), QStringLiteral("2026-12-20"));
    }
};

QTEST_MAIN(TstCashBook)
#include "tst_cashbook.moc"
