/*
 * Starts a helper process on a closed store and two archives of it, kills it after a random wait
 * and opens the store as the next start would. The store must then be intact and hold the sales
 * count of one of the three known states. The rounds build on each other, since each one starts
 * from what the last kill left behind.
 */
#include "MaintenanceFixture.h"

#include "maintenance/BackupArchive.h"
#include "support/SaleTotals.h"
#include "support/TestStore.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace kivotra;
using namespace kivotra::test;

// A process restoring archives is killed at random moments; each next start
// finds the old store or a restored one, whole.
class TstRestoreCrash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWhileRestoringLeavesAWholeStore()
    {
        TestStore store;
        QTemporaryDir work;
        AddCustomers(30);
        QVERIFY(AddSales(40));
        const QString first = QDir(work.path()).filePath("first.zip");
        MakeArchive(Store(), state().DataPath, first);
        QVERIFY(AddSales(60));
        const QString second = QDir(work.path()).filePath("second.zip");
        MakeArchive(Store(), state().DataPath, second);
        QVERIFY(AddSales(20));
        const QString dataPath = state().DataPath;
        CloseStore();

        // 40 sales in the first archive, 40 + 60 = 100 in the second and 100 + 20 = 120 in the
        // live store. Another count would mean a mixture.
        const QSet<qint64> wholeStores{40, 100, 120};
        long restores = 0;
        constexpr int Rounds = 8;
        for (int round = 0; round < Rounds; ++round) {
            QProcess runner;
            runner.start(RESTORE_RUNNER, {dataPath, first, second});
            QVERIFY(runner.waitForStarted());
            QTest::qWait(int(QRandomGenerator::global()->bounded(30, 500)));
            runner.kill(); // SIGKILL
            QVERIFY(runner.waitForFinished(30000));
            // A runner that ended by itself, say on an error, fails the round here.
            QVERIFY2(runner.exitStatus() == QProcess::CrashExit, runner.readAllStandardError().constData());
            restores += runner.readAllStandardOutput().count('\n');

            // The next start.
            QSqlDatabase db = OpenStore(dataPath);
            {
                QSqlQuery check = Exec(db, "PRAGMA integrity_check");
                QVERIFY(check.next());
                QCOMPARE(check.value(0).toString(), QString("ok"));
            }
            const qint64 sales = SalesCount(db);
            QVERIFY2(wholeStores.contains(sales),
                     qPrintable(QString("%1 sales after round %2").arg(sales).arg(round)));
            QCOMPARE(SaleTotalsMismatch(db), QString());
            // Drops the last handle before the connection is closed and the next runner takes over
            // the folder.
            db = QSqlDatabase();
            CloseStore();
        }
        // If each kill came before the first restore was done, the rounds would prove little.
        QVERIFY(restores > 0);
        qInfo("%ld restores finished over %d killed runs", restores, Rounds);
    }
};

QTEST_GUILESS_MAIN(TstRestoreCrash)
#include "tst_restorecrash.moc"
