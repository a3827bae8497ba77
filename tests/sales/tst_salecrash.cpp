#include "customers/CustomerRecords.h"
#include "foundation/CreateDB.h"
#include "foundation/ProcessState.h"
#include "foundation/Records.h"
#include "support/SaleTotals.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// A process applying sales is killed at random moments; the store it leaves
// must be sound and every customer's totals must be the sums of its sales.
class TstSaleCrash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWhileSellingLeavesWholeSales()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        QVERIFY(CreateMissingTables());
        for (int i = 1; i <= 30; ++i)
            InsertRecord(Store(), "Gomast",
                         NewCustomerValues(QString("%1").arg(i, 5, 10, QChar('0')), QString("고객%1").arg(i),
                                           QDate(2025, 1, 1)));
        const QString dataPath = state().DataPath;
        CloseStore();

        long reported = 0;
        constexpr int Rounds = 6;
        for (int round = 0; round < Rounds; ++round) {
            QProcess writer;
            writer.start(SALE_WRITER, {dataPath});
            QVERIFY(writer.waitForStarted());
            QVERIFY2(writer.waitForReadyRead(30000), writer.readAllStandardError().constData());
            QTest::qWait(int(QRandomGenerator::global()->bounded(20, 400)));
            writer.kill(); // SIGKILL
            QVERIFY(writer.waitForFinished(30000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            const QList<QByteArray> lines = writer.readAllStandardOutput().trimmed().split('\n');
            QVERIFY(!lines.isEmpty());
            reported += lines.last().toLong();
        }

        QSqlDatabase db = OpenStore(dataPath);
        QSqlQuery check = Exec(db, "PRAGMA integrity_check");
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QString("ok"));
        check.finish();

        // Every sale reported as committed is there; at most the one under
        // way at each kill may have been committed without being reported.
        QSqlQuery count = Exec(db, "SELECT COUNT(*) FROM InOut");
        QVERIFY(count.next());
        const long sales = count.value(0).toLongLong();
        count.finish();
        QVERIFY2(sales >= reported && sales <= reported + Rounds,
                 qPrintable(QString("%1 sales stored, %2 reported").arg(sales).arg(reported)));
        QVERIFY(reported > Rounds);
        qInfo("%ld sales stored over %d killed runs", sales, Rounds);

        int customers = 0;
        const QString mismatch = SaleTotalsMismatch(db, &customers);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(customers, 30);
        db = QSqlDatabase();
        CloseStore();
    }
};

QTEST_GUILESS_MAIN(TstSaleCrash)
#include "tst_salecrash.moc"
