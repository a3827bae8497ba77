#include "CounterProcesses.h"
#include "customers/CustomerRecords.h"
#include "foundation/ProcessState.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/SaleTotals.h"
#include "support/ScriptedPrompter.h"
#include "support/StoreQuery.h"
#include "support/TestFolders.h"
#include "support/TestStore.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// What the counters said they did.
struct Reports {
    QHash<qint64, qint64> sales; // applied sale -> its customer
    QSet<qint64> deletedSales;
    QSet<qint64> deletedCustomers;
    QHash<qint64, QString> newCustomers; // Num -> number
    int refused = 0;
    QString problem;

    explicit Reports(const tools::CounterRun &run)
    {
        for (const QStringList &lines : run.lines) {
            if (lines.value(0) != QLatin1String("ready") || lines.value(lines.size() - 1) != QLatin1String("done"))
                problem = QStringLiteral("a counter did not run to its end: ") + lines.join(QLatin1Char('|'));
            for (const QString &line : lines) {
                const QStringList f = line.split(QLatin1Char(' '));
                const QString &what = f[0];
                if (what == QLatin1String("sale"))
                    sales.insert(f[1].toLongLong(), f[2].toLongLong());
                else if (what == QLatin1String("deleted-sale"))
                    deletedSales.insert(f[1].toLongLong());
                else if (what == QLatin1String("deleted-customer"))
                    deletedCustomers.insert(f[1].toLongLong());
                else if (what == QLatin1String("new"))
                    newCustomers.insert(f[1].toLongLong(), f[2]);
                else if (what == QLatin1String("refused"))
                    ++refused;
            }
        }
    }
};

} // namespace

// Several counter processes sell to, renumber and delete the same customers
// at once through the program's own start-up path and operations. Whatever
// the interleaving, every total must be the sum of its sales, every sale a
// counter reported must be stored under its customer's number at the end
// (unless it or its customer was reported deleted), no sale may be left
// without a customer and no customer number may be issued twice.
class TstCounters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countersAtOnceLoseNothing()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        if (StoreOnServer())
            UseServerStore();
        QVERIFY(CreateMissingTables());
        constexpr int Customers = 30;
        for (int i = 1; i <= Customers; ++i)
            InsertRecord(Store(), "Gomast",
                         NewCustomerValues(QString("%1").arg(i, 5, 10, QChar('0')), QString("고객%1").arg(i),
                                           QDate(2025, 1, 1)));
        CloseStore();

        const tools::CounterRun run = tools::RunCounters(COUNTER_DRIVER, 3, 150, "mixed");
        QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
        const Reports reports(run);
        QVERIFY2(reports.problem.isEmpty(), qPrintable(reports.problem));
        QVERIFY2(reports.sales.size() > 100, "too few sales to judge");
        qInfo("%lld sales, %lld deleted, %lld customers deleted, %lld registered, %d refused",
              qint64(reports.sales.size()), qint64(reports.deletedSales.size()),
              qint64(reports.deletedCustomers.size()), qint64(reports.newCustomers.size()), reports.refused);

        QVERIFY(CreateMissingTables());
        QSqlDatabase db = Store();
        for (auto it = reports.sales.cbegin(); it != reports.sales.cend(); ++it) {
            const bool gone =
                reports.deletedSales.contains(it.key()) || reports.deletedCustomers.contains(it.value());
            const QVariant gono = scalar("SELECT i.Gono FROM InOut i JOIN Gomast g ON g.Gono = i.Gono "
                                         "WHERE i.Num = ? AND g.Num = ?",
                                         {it.key(), it.value()});
            QVERIFY2(gono.isValid() != gone,
                     qPrintable(QString("sale %1 of customer %2 %3")
                                    .arg(it.key())
                                    .arg(it.value())
                                    .arg(gone ? "still stored" : "not stored under it")));
        }
        for (auto it = reports.newCustomers.cbegin(); it != reports.newCustomers.cend(); ++it)
            QCOMPARE(scalar("SELECT Gono FROM Gomast WHERE Num = ?", {it.key()}).toString(), it.value());
        QCOMPARE(
            scalar("SELECT COUNT(*) FROM (SELECT Gono FROM Gomast GROUP BY Gono HAVING COUNT(*) > 1) d").toInt(),
            0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut WHERE Gono NOT IN (SELECT Gono FROM Gomast)").toInt(), 0);
        // The last visit never lags behind a sale still stored.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Gomast g WHERE g.LastDate < "
                        "(SELECT MAX(i.GDate) FROM InOut i WHERE i.Gono = g.Gono)")
                     .toInt(),
                 0);
        const QString mismatch = SaleTotalsMismatch(db);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        db = QSqlDatabase();
        CloseStore();
    }
};

QTEST_GUILESS_MAIN(TstCounters)
#include "tst_counters.moc"
