/*
 * Builds analysis requests, runs the resulting queries against a real store and compares the rows,
 * totals and titles with known shop figures. Most tests go from a request through
 * BuildAnalyzeQuery or DmLabelQuery to the small helpers at the top, which run the query and
 * return plain values. The two totals sets need PrepareAnalyzeRun with the same request on the
 * same connection before their query is read; the customer, receivables and sales sets are queried
 * directly. The store is made anew around every test function and data row, so a test may change
 * records freely.
 */
#include "analysis/AnalyzeQuery.h"
#include "foundation/OperationError.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreModel.h"
#include "store/Transaction.h"

#include "support/AnalyzeShop.h"
#include "support/TestStore.h"

#include <QSet>
#include <QSqlRecord>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// The analysis window's queries on a real store: what each set lists, the
// conditions and sorts, the totals and what the labels read.
class TstAnalyzeQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

    // Reads the whole result into memory, with the values of each row in the order of the given
    // names rather than of the SELECT, so callers can index by position.
    static QList<QVariantList> rows(const AnalyzeQuery &query, const QStringList &fields)
    {
        QSqlQuery q = OpenAnalyzeRows(Store(), query);
        QList<QVariantList> out;
        while (q.next()) {
            QVariantList row;
            for (const QString &f : fields)
                row << q.record().value(f);
            out << row;
        }
        return out;
    }
    // Turns the values into text, so dates and customer numbers compare with plain string lists; a
    // query without rows gives an empty list.
    static QStringList column(const AnalyzeQuery &query, const QString &field)
    {
        QStringList out;
        for (const QVariantList &r : rows(query, {field}))
            out << r.first().toString();
        return out;
    }
    // The period ends on 10 March, inside a month, so a sale later in March shows whether the
    // dates are applied. No sort is set; tests that need one fill it in.
    static AnalyzeRequest request(AnalyzeSet set, QList<TMyCollectionItem> conditions = {})
    {
        return {set, QStringLiteral("2008-01-15"), QStringLiteral("2008-03-10"), std::move(conditions), {}, false};
    }
    // The column name doubles as the label, because the callers look at returned rows or refusals
    // and not at the displayed condition.
    static TMyCollectionItem condition(AnalyzeSet set, const QString &field, const QString &from,
                                       const QString &to)
    {
        return MakeCondition(set, field, field, from, to);
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        FillAnalyzeShop();
    }
    // Without this reset, the assignment in init would construct the next TestStore while the old
    // one still existed.
    void cleanup() { store.reset(); }

    void numberBounds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        // For rows that expect no number, the last column is a filler that numberBounds leaves
        // uncompared.
        QTest::newRow("decimal") << "12.5" << true << 12.5;
        QTest::newRow("negative") << "-5" << true << -5.0;
        QTest::newRow("thousands") << "1,000" << true << 1000.0;
        QTest::newRow("blanks") << " 5 000 " << true << 5000.0;
        QTest::newRow("empty") << "" << false << 0.0;
        // Digits followed by text are refused as a whole, not read as 20.
        QTest::newRow("text") << "20세" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
    }
    void numberBounds()
    {
        QFETCH(QString, typed);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const std::optional<double> read = ReadNumberBound(typed);
        QCOMPARE(read.has_value(), isNumber);
        // Dereferencing an empty optional is undefined, so the value is compared just for rows
        // that expect one.
        if (isNumber)
            QCOMPARE(*read, value);
    }

    void refusedBounds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("not a number") << "Nai"
                                      << "스물"
                                      << "30";
        // A bound of blanks counts as empty, and the valid 20 at the other end does not rescue the
        // condition.
        QTest::newRow("empty upper bound") << "Nai"
                                           << "20"
                                           << " ";
        QTest::newRow("empty text bound") << "gName"
                                          << ""
                                          << "김";
        // Both bounds are fine as text here; the column name alone causes the refusal, already
        // when the condition is made.
        QTest::newRow("column of no set") << "Passwd"
                                          << "a"
                                          << "b";
    }
    void refusedBounds()
    {
        QFETCH(QString, field);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QVERIFY_THROWS_EXCEPTION(InputRefused, MakeCondition(AnalyzeSet::Customers, field, "항목", from, to));
    }

    void conditionOnAgeKeepsBothEnds()
    {
        // Commas are dropped wherever they stand, so "3,0" becomes 30, and the displayed line
        // shows the number read instead of the text typed.
        const TMyCollectionItem age = MakeCondition(AnalyzeSet::Customers, "Nai", "나이", "20", "3,0");
        TMyCollection list;
        list.add(age);
        QCOMPARE(list.lines(), QStringList{"나이  :  (\"20 <= 조건 <= 30\")"});
        QCOMPARE(column(BuildAnalyzeQuery(request(AnalyzeSet::Customers, list.items())), "Gono"),
                 QStringList({"00002", "00003"}));
    }

    void aConditionOnTheSameColumnReplacesTheOld()
    {
        TMyCollection list;
        list.add(MakeCondition(AnalyzeSet::Customers, "Nai", "나이", "1", "2"));
        list.add(MakeCondition(AnalyzeSet::Customers, "gName", "성명", "가", "힣"));
        list.add(MakeCondition(AnalyzeSet::Customers, "Nai", "나이", "30", "40"));
        QCOMPARE(list.items().size(), 2);
        // The replacement goes to the end instead of taking the old place: age, name, age leaves
        // name first and the new age last.
        QCOMPARE(list.items().first().Name, QString("성명"));
        QCOMPARE(list.items().last().Lower, QVariant(30.0));
        list.clear();
        // The same replacement with a single entry, where removing the old condition empties the
        // list before the new one is added.
        list.add(MakeCondition(AnalyzeSet::Customers, "Nai", "나이", "1", "2"));
        list.add(MakeCondition(AnalyzeSet::Customers, "Nai", "나이", "3", "4"));
        QCOMPARE(list.lines(), QStringList{"나이  :  (\"3 <= 조건 <= 4\")"});
    }

    void receivablesListOnlyCustomersWhoOwe()
    {
        QCOMPARE(column(BuildAnalyzeQuery(request(AnalyzeSet::Receivables)), "Gono"),
                 QStringList({"00002", "00004"}));
        // A condition adds to the set's own clause.
        const auto owe = condition(AnalyzeSet::Receivables, "MiPay", "2000", "9000");
        // 00004 is in the unconditioned list but falls outside 2000 to 9000, so both clauses must
        // hold together.
        QCOMPARE(column(BuildAnalyzeQuery(request(AnalyzeSet::Receivables, {owe})), "Gono"), QStringList{"00002"});
    }

    void salesConditionsOnSharedColumnsAreQualified_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("Gono") << "Gono"
                              << "00002"
                              << "00002" << QStringList({"2008-01-31", "2008-03-10"});
        QTest::newRow("OutPay") << "OutPay"
                                << "1,000"
                                << "2000" << QStringList({"2008-01-15", "2008-01-31"});
        // The bounds apply to the amount on the sale. Customer 00002 owes at least 2000 on the
        // register, yet the purchase of 2008-01-31 is found between 1 and 500.
        QTest::newRow("MiPay") << "MiPay"
                               << "1"
                               << "500" << QStringList{"2008-01-31"};
        // 힣 is the last Hangul syllable, so this range takes in names that start with 박; an upper
        // bound of 박 alone would stop at that single syllable.
        QTest::newRow("customer's name") << "gName"
                                         << "박"
                                         << "박힣" << QStringList{"2008-02-10"};
    }
    void salesConditionsOnSharedColumnsAreQualified()
    {
        QFETCH(QString, field);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, dates);
        const auto c = condition(AnalyzeSet::Sales, field, from, to);
        QCOMPARE(column(BuildAnalyzeQuery(request(AnalyzeSet::Sales, {c})), "GDate"), dates);
    }

    void monthlyTotalsSumTheDaysOfThePeriodOnly()
    {
        PrepareAnalyzeRun(Store(), request(AnalyzeSet::MonthlyTotals));
        const QStringList fields = {"연월", "매출합계", "현금합계", "기타합계"};
        const QList<QVariantList> months = rows(BuildAnalyzeQuery(request(AnalyzeSet::MonthlyTotals)), fields);
        // Checked first because the loop below indexes three rows; a failed QCOMPARE leaves the
        // function.
        QCOMPARE(months.size(), 3);
        const QList<QVariantList> expected = {
            {"2008-01", 3000.0, 2400.0, 0.0}, {"2008-02", 3000.0, 0.0, 0.0}, {"2008-03", 4000.0, 1000.0, 0.0}};
        // The month is compared as it comes, while the sums are converted to double so that an
        // integer from the database still equals the expected value.
        for (int i = 0; i < 3; ++i)
            for (int f = 0; f < fields.size(); ++f)
                QCOMPARE(f == 0 ? months[i][f] : QVariant(months[i][f].toDouble()), expected[i][f]);
    }

    void dailyTotalsListEveryDayOfThePeriod()
    {
        PrepareAnalyzeRun(Store(), request(AnalyzeSet::DailyTotals));
        // Both end dates belong to the period. It spans 56 days but yields four rows, so days
        // without figures are not filled in.
        QCOMPARE(column(BuildAnalyzeQuery(request(AnalyzeSet::DailyTotals)), "연월일"),
                 QStringList({"2008-01-15", "2008-01-31", "2008-02-10", "2008-03-10"}));
    }

    void twoCountersKeepTheirOwnTotals()
    {
        // A second counter's connection to the same store.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(Store(), "counter2");
        QVERIFY(other.open());
        {
            // Both runs are prepared before either is read. If the connections shared their
            // totals, the March run would replace these and one month would be counted instead of
            // three.
            PrepareAnalyzeRun(Store(), request(AnalyzeSet::MonthlyTotals));
            AnalyzeRequest march = request(AnalyzeSet::MonthlyTotals);
            march.start = "2008-03-01";
            march.end = "2008-03-31";
            PrepareAnalyzeRun(other, march);
            QSqlQuery mine = OpenAnalyzeRows(Store(), BuildAnalyzeQuery(request(AnalyzeSet::MonthlyTotals)));
            int months = 0;
            while (mine.next())
                ++months;
            QCOMPARE(months, 3);
            QSqlQuery theirs = OpenAnalyzeRows(other, BuildAnalyzeQuery(march));
            QVERIFY(theirs.next());
            // All of March comes to 13000, against 4000 up to the 10th in the monthly test; the
            // difference of 9000 lies after the shorter period.
            QCOMPARE(theirs.value(1).toDouble(), 13000.0);
            QVERIFY(!theirs.next());
        }
        other.close();
        // removeDatabase expects no handle or query on the connection to remain, so the queries
        // end with the inner block and this handle is emptied first.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("counter2");
    }

    void gridPagesKeepOneOrderAcrossEqualValues()
    {
        // More rows than a page, sorted on a column where most are equal.
        {
            Transaction t(Store());
            // Numbers run from 100000 upward and are distinct. Every third customer is 40 and the
            // rest 50, so two pages' worth of rows tie on 50 and a page boundary falls among equal
            // ages.
            for (int i = 0; i < 3 * StoreModel::PageSize; ++i)
                InsertRecord(Store(), "Gomast",
                             {{"Gono", QString("1%1").arg(i, 5, 10, QChar('0'))}, {"Nai", i % 3 == 0 ? 40 : 50}});
            t.commit();
        }
        AnalyzeRequest r = request(AnalyzeSet::Customers);
        r.sortField = "nai"; // any case names the column
        r.descending = true;
        const AnalyzeQuery query = BuildAnalyzeQuery(r);
        StoreModel model;
        QVERIFY(model.selectOrdered(query.sql, query.values, query.orderBy));
        QStringList paged;
        // Pages read out of order, as a scrolling grid reads them.
        for (int row = model.rowCount() - 1; row >= 0; --row)
            paged.prepend(model.value(row, "Gono").toString());
        // Walking upward and prepending restores top-to-bottom order, which must match one
        // straight read of the same query.
        QCOMPARE(paged, column(query, "Gono"));
        // A set drops duplicates, so equal sizes mean no customer appeared on two pages.
        QCOMPARE(QSet<QString>(paged.begin(), paged.end()).size(), paged.size());
        QCOMPARE(model.value(0, "Nai").toInt(), 50);
    }

    void columnNamesComeOnlyFromTheSet()
    {
        AnalyzeRequest r = request(AnalyzeSet::Customers);
        // A column name cannot be bound like a value and becomes part of the SQL text, so a name
        // outside the set must be refused.
        r.sortField = "Gono; DROP TABLE Gomast";
        QVERIFY_THROWS_EXCEPTION(InputRefused, BuildAnalyzeQuery(r));
        TMyCollectionItem forged = condition(AnalyzeSet::Customers, "Gono", "1", "2");
        // The field is changed after MakeCondition has accepted it, which shows that
        // BuildAnalyzeQuery checks the names again itself.
        forged.Field = "1=1 OR Gono";
        QVERIFY_THROWS_EXCEPTION(InputRefused, BuildAnalyzeQuery(request(AnalyzeSet::Customers, {forged})));
    }

    void totalsCountBlanksAsZero()
    {
        Exec(Store(), "UPDATE Gomast SET MiPay = NULL WHERE Gono = '00001'");
        const AnalyzeQuery customers = BuildAnalyzeQuery(request(AnalyzeSet::Customers));
        const AnalyzeTotal owed = TotalAnalyzeColumn(Store(), AnalyzeSet::Customers, customers, "MiPay");
        QCOMPARE(owed.sum, 6200.0);
        QCOMPARE(owed.rows, qint64(4));
        // The blank row counts in the divisor: 6200 / 4 = 1550. SQL's AVG would skip the NULL and
        // divide by 3.
        QCOMPARE(owed.average(), 1550.0);
        // A text column has no total, so asking for one is refused rather than answered with zero.
        QVERIFY_THROWS_EXCEPTION(InputRefused,
                                 TotalAnalyzeColumn(Store(), AnalyzeSet::Customers, customers, "gName"));
        PrepareAnalyzeRun(Store(), request(AnalyzeSet::DailyTotals));
        const AnalyzeTotal days = TotalAnalyzeColumn(
            Store(), AnalyzeSet::DailyTotals, BuildAnalyzeQuery(request(AnalyzeSet::DailyTotals)), "매출합계");
        // Agrees with the monthly figures for the same period: 3000 + 3000 + 4000.
        QCOMPARE(days.sum, 10000.0);
        QCOMPARE(days.rows, qint64(4));
    }

    void labelsGoOncePerCustomerWhoAllowsMail()
    {
        const QStringList fields = {"gono", "dmyn", "Juso1", "Juso2", "gname", "zipcode"};
        // Sales: 00002 bought twice in the period, 00003 refused mail.
        const QList<QVariantList> sales = rows(DmLabelQuery(request(AnalyzeSet::Sales)), fields);
        QCOMPARE(sales.size(), 2);
        QCOMPARE(sales[0].first().toString(), QString("00001"));
        QCOMPARE(sales[1].first().toString(), QString("00002"));
        // Positions follow the fields list above: 4 is gname and 2 is Juso1.
        QCOMPARE(sales[1][4].toString(), QString("이영희"));
        QCOMPARE(sales[1][2].toString(), QString("이영희 주소"));
        // The run's conditions hold for the labels too.
        const auto big = condition(AnalyzeSet::Sales, "OutPay", "1500", "9999");
        QCOMPARE(column(DmLabelQuery(request(AnalyzeSet::Sales, {big})), "gono"), QStringList{"00002"});
        // 00004 has no label from the period's sales but gets one here, since this set draws on
        // the register instead of on purchases.
        QCOMPARE(column(DmLabelQuery(request(AnalyzeSet::Customers)), "gono"),
                 QStringList({"00001", "00002", "00004"}));
    }

    void printTitlesShowThePeriodButOnTheRegister_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("title");
        // The numbers are cast to AnalyzeSet in the test, so these rows also fix the order of the
        // enumerators; reordering them would change which title is expected.
        QTest::newRow("customers") << 0 << "고객 등록 현황";
        QTest::newRow("receivables") << 1 << "미수고객 현황[2008-01-15~2008-03-10]";
        QTest::newRow("sales") << 2 << "기간 거래 현황[2008-01-15~2008-03-10]";
        QTest::newRow("days") << 3 << "기간 일매출 합계[2008-01-15~2008-03-10]";
        QTest::newRow("months") << 4 << "기간 월매출 합계[2008-01-15~2008-03-10]";
    }
    void printTitlesShowThePeriodButOnTheRegister()
    {
        QFETCH(int, set);
        QFETCH(QString, title);
        QCOMPARE(AnalyzePrintTitle(request(AnalyzeSet(set))), title);
    }
};

// Runs with a QCoreApplication, so a test added here must not create widgets; StoreModel is used
// without a view.
QTEST_GUILESS_MAIN(TstAnalyzeQuery)
#include "tst_analyzequery.moc"
