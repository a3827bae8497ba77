#include "customers/CustomerRecords.h"
#include "foundation/ProcessState.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/SaleTotals.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"

#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

using namespace kivotra;
using namespace kivotra::test;

namespace {

struct Reported {
    QString gono;
    double outPay;
    double points;
};

// The store after a kill: sound, as the integrity check says.
QString integrity(const QString &dataPath)
{
    QSqlDatabase db = OpenStore(dataPath);
    QSqlQuery check = Exec(db, "PRAGMA integrity_check");
    const QString result = check.next() ? check.value(0).toString() : QStringLiteral("no answer");
    check.finish();
    db = QSqlDatabase();
    CloseStore();
    return result;
}

} // namespace

// A process that starts like the program and then applies sales is killed at
// random moments, half of the time while it opens the store: after every kill
// the store must be sound and hold every sale the process reported committed,
// with its amounts, and every customer's totals must be the sums of its sales.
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

        QHash<qint64, Reported> reported;
        constexpr int Rounds = 30;
        int killedWhileOpening = 0;
        for (int round = 0; round < Rounds; ++round) {
            QProcess writer;
            writer.start(SALE_WRITER);
            QVERIFY(writer.waitForStarted());
            QVERIFY2(writer.waitForReadyRead(30000), writer.readAllStandardError().constData());
            // Even rounds: a kill within the first milliseconds of the opening.
            // Odd rounds: a kill among the sales.
            const bool early = round % 2 == 0;
            if (early)
                QThread::usleep(QRandomGenerator::global()->bounded(0, 4000));
            else
                QTest::qWait(int(QRandomGenerator::global()->bounded(30, 250)));
            writer.kill(); // SIGKILL
            QVERIFY(writer.waitForFinished(30000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            const QList<QByteArray> lines = writer.readAllStandardOutput().trimmed().split('\n');
            QCOMPARE(lines.value(0), QByteArray("opening"));
            if (lines.size() == 1)
                ++killedWhileOpening;
            for (const QByteArray &line : lines.mid(1)) {
                const QList<QByteArray> f = line.split(' ');
                QCOMPARE(f.size(), 4);
                reported.insert(f[0].toLongLong(), {QString::fromUtf8(f[1]), f[2].toDouble(), f[3].toDouble()});
            }

            QCOMPARE(integrity(dataPath), QString("ok"));
            QSqlDatabase db = OpenStore(dataPath);
            for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
                QSqlQuery row = Exec(db, "SELECT Gono, OutPay, bPoint FROM InOut WHERE Num = ?", {it.key()});
                QVERIFY2(row.next(), qPrintable(QString("sale %1 reported but not stored").arg(it.key())));
                QCOMPARE(row.value(0).toString(), it->gono);
                QCOMPARE(row.value(1).toDouble(), it->outPay);
                QVERIFY(qAbs(row.value(2).toDouble() - it->points) < 1e-5);
            }
            db = QSqlDatabase();
            CloseStore();
        }
        QVERIFY2(killedWhileOpening > 0, "no kill landed while the store opened");
        QVERIFY2(reported.size() > Rounds, "too few sales to judge");

        QSqlDatabase db = OpenStore(dataPath);
        // At most the sale under way at each kill may be stored unreported.
        QSqlQuery count = Exec(db, "SELECT COUNT(*) FROM InOut");
        QVERIFY(count.next());
        const long sales = count.value(0).toLongLong();
        count.finish();
        QVERIFY2(sales >= reported.size() && sales <= reported.size() + Rounds,
                 qPrintable(QString("%1 sales stored, %2 reported").arg(sales).arg(reported.size())));
        qInfo("%ld sales stored over %d killed runs, %d killed while opening", sales, Rounds, killedWhileOpening);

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
