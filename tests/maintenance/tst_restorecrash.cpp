/*
 * Builds a data folder holding 120 sales and two archives of its earlier states with 40 and 100,
 * then lets a separate runner process work on that folder until it dies. After each death the test
 * goes through the steps of a program start and compares the store with the files beside it. The
 * number of sales ties it all together: it is read from the store and picks the memo texts that
 * must be found next to it. The store has to be closed in this process whenever a runner is
 * working on the folder.
 */
#include "MaintenanceFixture.h"

#include "maintenance/BackupArchive.h"
#include "maintenance/RestoreJournal.h"
#include "support/FileBytes.h"
#include "support/SaleTotals.h"
#include "support/TestStore.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <zip.h>

using namespace kivotra;
using namespace kivotra::test;

// Processes restoring and backing up are killed; each next start finds the
// data folder wholly one side's, and nothing left behind.
class TstRestoreCrash : public QObject {
    Q_OBJECT

    // The memo files of each side, by the side's number of sales.
    QMap<qint64, QByteArray> m_sides;
    // Paths of the two archives and of the data folder. The folder's path is taken in init while
    // the store is open, and the tests use it after the store is closed.
    QString m_first, m_second, m_dataPath;

    static QString memo(const QString &dataPath, const char *name) { return QDir(dataPath).filePath(name); }

    // The count given must be what the store holds at the time of the call, since checkOneSide
    // looks the text up by the count it reads back. No two sides may share a count: here they are
    // 40, 100 and 120.
    void writeSide(qint64 sales, const QByteArray &text)
    {
        writeFile(memo(state().DataPath, "memo.txt"), text);
        writeFile(memo(state().DataPath, "notes.txt"), text + " notes");
        m_sides.insert(sales, text);
    }

    // What the program's start does before and after it opens the store.
    static void nextStart(const QString &dataPath)
    {
        // Has to run before the store is opened, because finishing a restore may still change the
        // files. A failed check leaves only this helper, so the caller goes on to its next line.
        const std::optional<QString> failure = FinishInterruptedRestore(dataPath);
        QVERIFY2(!failure, qPrintable(failure.value_or(QString())));
        OpenStore(dataPath);
        RemoveBackupLeftovers(Store());
    }

    // The store whole, and every other file of the same side as the store.
    void checkOneSide(const QString &when)
    {
        QSqlDatabase db = Store();
        QSqlQuery check = Exec(db, "PRAGMA integrity_check");
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QString("ok"));
        // Ends the read, so no statement stays active on the store during the later checks.
        check.finish();
        const qint64 sales = SalesCount(db);
        // A count that belongs to no side, such as 57, means the store was caught between two
        // states.
        QVERIFY2(m_sides.contains(sales), qPrintable(QString("%1 sales %2").arg(sales).arg(when)));
        QCOMPARE(SaleTotalsMismatch(db), QString());
        QCOMPARE(readFile(memo(m_dataPath, "memo.txt")), m_sides[sales]);
        QCOMPARE(readFile(memo(m_dataPath, "notes.txt")), m_sides[sales] + " notes");
        // Hidden names are listed too, so a leftover starting with a dot is also found. The two
        // names removed below are SQLite's own working files, which may be there because the store
        // is open.
        QStringList names = QDir(m_dataPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll("Kivotra.db-wal");
        names.removeAll("Kivotra.db-shm");
        QCOMPARE(names, (QStringList{"Kivotra.db", "memo.txt", "notes.txt"}));
    }

    static void killAfter(QProcess &runner, int ms)
    {
        QTest::qWait(ms);
        runner.kill(); // SIGKILL
        QVERIFY(runner.waitForFinished(30000));
        // The runner must still be busy when the kill comes. One that ended by itself would exit
        // normally and fail here, with its error output as the message.
        QVERIFY2(runner.exitStatus() == QProcess::CrashExit, runner.readAllStandardError().constData());
    }

private Q_SLOTS:
    // Each side's files are written before its archive is made, so that archive and count agree:
    // 40 sales, then 40 + 60 = 100, then 100 + 20 = 120 for the live folder, which goes into no
    // archive.
    void init()
    {
        m_store = std::make_unique<TestStore>();
        AddCustomers(30);
        QVERIFY(AddSales(40));
        writeSide(40, "first");
        m_first = QDir(m_work.path()).filePath("first.zip");
        MakeArchive(Store(), state().DataPath, m_first);
        QVERIFY(AddSales(60));
        writeSide(100, "second");
        m_second = QDir(m_work.path()).filePath("second.zip");
        MakeArchive(Store(), state().DataPath, m_second);
        QVERIFY(AddSales(20));
        writeSide(120, "live");
        m_dataPath = state().DataPath;
        CloseStore();
    }
    void cleanup()
    {
        CloseStore();
        m_store.reset();
        m_sides.clear();
    }

    // The test sends no kill here: the runner dies by itself in this mode. The last check is
    // needed because checkOneSide would also accept the untouched live side with 120 sales.
    void killedRightAfterTheStoreIsReplacedCompletesTheRestore()
    {
        QProcess runner;
        runner.start(RESTORE_RUNNER, {"restore-once", m_dataPath, m_first});
        QVERIFY(runner.waitForFinished(60000));
        QVERIFY2(runner.exitStatus() == QProcess::CrashExit, runner.readAllStandardError().constData());

        nextStart(m_dataPath);
        checkOneSide("after the kill at the store's replacement");
        QCOMPARE(SalesCount(Store()), qint64(40)); // the archive's side
    }

    // The folder is not rebuilt between rounds, so each round starts from the side the last one
    // left. Any of 40, 100 or 120 sales is accepted, as the kill comes at a random moment from 30
    // to 499 ms.
    void killedWhileRestoringLeavesOneSide()
    {
        long restores = 0;
        constexpr int Rounds = 8;
        for (int round = 0; round < Rounds; ++round) {
            QProcess runner;
            runner.start(RESTORE_RUNNER, {"restore", m_dataPath, m_first, m_second});
            QVERIFY(runner.waitForStarted());
            killAfter(runner, int(QRandomGenerator::global()->bounded(30, 500)));
            restores += runner.readAllStandardOutput().count('\n');

            nextStart(m_dataPath);
            checkOneSide(QString("after round %1").arg(round));
            // Failed checks in the helpers return only from the helpers, so the loop has to ask.
            // The store left open here is closed by cleanup.
            if (QTest::currentTestFailed())
                return;
            CloseStore();
        }
        qInfo("%ld restores finished over %d killed runs", restores, Rounds);
    }

    void killedWhileBackingUpLeavesWholeArchivesOnly()
    {
        const QString backups = ProgramFile("Backup");
        long made = 0;
        constexpr int Rounds = 6;
        for (int round = 0; round < Rounds; ++round) {
            QProcess runner;
            runner.start(RESTORE_RUNNER, {"backup", m_dataPath});
            QVERIFY(runner.waitForStarted());
            killAfter(runner, int(QRandomGenerator::global()->bounded(20, 300)));
            made += runner.readAllStandardOutput().count('\n');

            nextStart(m_dataPath);
            checkOneSide(QString("after round %1").arg(round));
            if (QTest::currentTestFailed())
                return;
            // Only finished names may remain, such as 123456_123456.zip or 123456_123456 (2).zip.
            // A temporary file under another name fails the match.
            static const QRegularExpression archive("^\\d{6}_\\d{6}( \\(\\d+\\))?\\.zip$");
            for (const QString &name : QDir(backups).entryList(QDir::Files | QDir::Hidden)) {
                QVERIFY2(archive.match(name).hasMatch(), qPrintable(name + " left in the backup folder"));
                int error = 0;
                // The consistency flag makes libzip compare the archive's headers with each other
                // instead of just finding its directory.
                zip_t *za = zip_open(QFile::encodeName(QDir(backups).filePath(name)).constData(),
                                     ZIP_RDONLY | ZIP_CHECKCONS, &error);
                QVERIFY2(za, qPrintable(name + " is not a whole archive"));
                zip_discard(za);
            }
            CloseStore();
        }
        qInfo("%ld backups finished over %d killed runs", made, Rounds);
    }

private:
    std::unique_ptr<TestStore> m_store;
    QTemporaryDir m_work;
};

QTEST_GUILESS_MAIN(TstRestoreCrash)
#include "tst_restorecrash.moc"
