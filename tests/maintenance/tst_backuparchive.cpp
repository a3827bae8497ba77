/*
 * Backs up small test stores, reads the zip files back with libzip or restores them, and compares
 * the result with the data folder. Every test starts on a new store made by init. PlanBackup
 * settles the archive path, MakeArchive writes to that path, and readArchive or RestoreArchive
 * shows what went in. Tests that depend on a file name made from the time fix the Clock, and
 * cleanup releases it. The later tests look only at rules around the archive: which folder is
 * used, when an automatic backup is due, and how its date is recorded.
 */
#include "MaintenanceFixture.h"

#include "foundation/Clock.h"
#include "maintenance/AutomaticBackup.h"
#include "maintenance/BackupArchive.h"
#include "maintenance/RestoreArchive.h"
#include "store/ShopSetup.h"
#include "support/SaleTotals.h"
#include "support/TestStore.h"

#include <QTemporaryDir>
#include <zip.h>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// The time is in seconds since the epoch, so it compares directly with
// QDateTime::toSecsSinceEpoch.
struct ArchivedFile {
    QByteArray bytes;
    time_t mtime;
};

// Maps each entry name to its unpacked content. The map sorts by name, so keys() does not tell the
// order inside the archive. An archive that cannot be opened gives an empty map, which the
// callers' comparisons then report.
QMap<QString, ArchivedFile> readArchive(const QString &path)
{
    QMap<QString, ArchivedFile> out;
    int error = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's headers with its directory, so an
    // inconsistent archive fails to open instead of being read in part.
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        // st.size is the unpacked size, so one read takes the whole entry.
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        zip_fread(f, bytes.data(), st.size);
        zip_fclose(f);
        out.insert(QString::fromUtf8(st.name), {bytes, st.mtime});
    }
    // The archive was only read, so it is closed without writing anything.
    zip_discard(za);
    return out;
}

// The folder that backups fall back to when the setting is empty or not usable as an absolute path
// here.
QString backupFolder()
{
    return ProgramFile("Backup");
}

} // namespace

class TstBackupArchive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_store = std::make_unique<TestStore>(); }
    void cleanup()
    {
        // The fixed time outlives the test that set it. Cleanup also runs after a failed check, so
        // the next test gets the real time back in that case too.
        Clock::setFixed(std::nullopt);
        m_store.reset();
    }

    // Puts a dated file, a hidden file and a subfolder beside the store. The expected count of 3
    // is Kivotra.db, .hidden and memo.txt: the file in the subfolder and the store's -wal log are
    // left out.
    void backupHoldsEveryFileOfTheDataFolderUnderItsBareName()
    {
        AddCustomers(5);
        QVERIFY(AddSales(40));
        const QString data = state().DataPath;
        QFile memo(QDir(data).filePath("memo.txt"));
        QVERIFY(memo.open(QIODevice::WriteOnly));
        memo.write("메모");
        memo.close();
        // A date far from the present shows that the entry carries the file's own time, not the
        // moment of the backup. The second is even because the basic zip time field counts in
        // steps of two seconds.
        const QDateTime dated(QDate(2024, 5, 6), QTime(7, 8, 10));
        QVERIFY(memo.open(QIODevice::ReadWrite));
        QVERIFY(memo.setFileTime(dated, QFileDevice::FileModificationTime));
        memo.close();
        QFile hidden(QDir(data).filePath(".hidden"));
        QVERIFY(hidden.open(QIODevice::WriteOnly));
        hidden.close();
        QVERIFY(QDir(data).mkpath("sub"));
        QFile inSub(QDir(data).filePath("sub/skipped.txt"));
        QVERIFY(inSub.open(QIODevice::WriteOnly));
        inSub.close();
        // A log must exist beside the store here, or the later check that the archived store
        // stands alone would prove little.
        QVERIFY(QFileInfo::exists(StoreFile(data) + "-wal"));

        QStringList begun;
        int lastWhole = -1;
        bool saving = false;
        MaintenanceProgress progress;
        progress.fileBegins = [&](const QString &name) { begun << name; };
        // The file percentage is only held to 0..100, while the overall one may never fall. It
        // starts from -1 so that a first report of 0 passes. A failed QVERIFY here leaves just the
        // lambda, but the test is still marked as failed.
        progress.advanced = [&](int file, int whole) {
            QVERIFY(file >= 0 && file <= 100 && whole >= lastWhole && whole <= 100);
            lastWhole = whole;
        };
        progress.saving = [&] { saving = true; };
        const BackupPlan plan = PlanBackup(Store());
        QCOMPARE(MakeArchive(Store(), data, plan.archivePath, progress), 3);

        const QMap<QString, ArchivedFile> entries = readArchive(plan.archivePath);
        QCOMPARE(entries.keys(), (QStringList{".hidden", "Kivotra.db", "memo.txt"}));
        // The order of work differs from the sorted keys above: the store goes first, then the
        // other files by name.
        QCOMPARE(begun, (QStringList{"Kivotra.db", ".hidden", "memo.txt"}));
        QCOMPARE(lastWhole, 100);
        QVERIFY(saving);
        QCOMPARE(entries["memo.txt"].bytes, QByteArray("메모"));
        QCOMPARE(qint64(entries["memo.txt"].mtime), dated.toSecsSinceEpoch());

        // The store entry is a whole store by itself: no log travels with it.
        QTemporaryDir out;
        QFile db(StoreFile(out.path()));
        QVERIFY(db.open(QIODevice::WriteOnly));
        db.write(entries["Kivotra.db"].bytes);
        db.close();
        {
            // The named connection and its query live in this inner block, because removeDatabase
            // needs every object using the connection to be gone first.
            QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "copy");
            copy.setDatabaseName(db.fileName());
            QVERIFY(copy.open());
            QCOMPARE(SalesCount(copy), qint64(40));
            QCOMPARE(SaleTotalsMismatch(copy), QString());
            QSqlQuery mode = Exec(copy, "PRAGMA journal_mode");
            QVERIFY(mode.next());
            // WAL mode is recorded in the file itself, so "delete" shows that the entry is not a
            // plain copy of the live store file, and that it opens without a log.
            QCOMPARE(mode.value(0).toString(), QString("delete"));
        }
        QSqlDatabase::removeDatabase("copy");
        // Nothing but the archive is left in the backup folder.
        QCOMPARE(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(plan.archivePath).fileName()});
    }

    // A backup taken while another connection commits sales restores to a
    // store whose totals are the sums of its sales.
    void backupDuringSalesRestoresToSoundTotals()
    {
        AddCustomers(20);
        QProcess writer;
        writer.start(SALE_WRITER);
        QVERIFY(writer.waitForStarted());
        // The writer says "opening", then a line for each committed sale.
        QByteArray said;
        // Two line ends mean "opening" and at least one committed sale, so the backups start while
        // the writer is at work. A timeout or an early exit ends the loop, and the check below
        // catches it.
        while (said.count('\n') < 2 && writer.waitForReadyRead(30000))
            said += writer.readAllStandardOutput();
        QVERIFY(said.count('\n') >= 2);
        QStringList archives;
        for (int i = 0; i < 3; ++i) {
            const QString archive = QDir(backupFolder()).filePath(QString("during%1.zip").arg(i));
            QVERIFY(QDir().mkpath(backupFolder()));
            MakeArchive(Store(), state().DataPath, archive);
            archives << archive;
            // Leaves the writer time to commit more sales, so that the archives can differ.
            QTest::qWait(50);
        }
        writer.kill();
        QVERIFY(writer.waitForFinished(30000));
        said += writer.readAllStandardOutput();
        // Takes off the "opening" line: 8 line ends stand for 7 reported sales. The output was
        // drained after the process ended, so no late line is missed.
        const long written = said.count('\n') - 1;
        QVERIFY(written > 0);

        // The archives are restored in the order they were taken, so the number of sales may stay
        // equal or grow, but not shrink.
        qint64 previous = -1;
        for (const QString &archive : archives) {
            RestoreArchive(Store(), state().DataPath, archive);
            const qint64 sales = SalesCount(Store());
            QVERIFY(sales >= previous);
            previous = sales;
            QCOMPARE(SaleTotalsMismatch(Store()), QString());
            QSqlQuery check = Exec(Store(), "PRAGMA integrity_check");
            QVERIFY(check.next());
            QCOMPARE(check.value(0).toString(), QString("ok"));
        }
        // The writer can be killed after a commit but before it prints the line. With 7 reported
        // sales the store may therefore hold 8.
        QVERIFY(previous <= written + 1);
    }

    // The fixed clock gives both plans the same path. The customers added in between make the two
    // stores differ, so the byte comparison shows that neither archive was written over the other.
    void nameClashMovesTheOlderArchiveAside()
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
        const BackupPlan first = PlanBackup(Store());
        MakeArchive(Store(), state().DataPath, first.archivePath);
        AddCustomers(3);
        const BackupPlan second = PlanBackup(Store());
        QCOMPARE(second.archivePath, first.archivePath);
        MakeArchive(Store(), state().DataPath, second.archivePath);
        const QString older = QDir(backupFolder()).filePath("260304_050607 (1).zip");
        QVERIFY(QFileInfo::exists(older));
        QVERIFY(readArchive(older).contains("Kivotra.db"));
        QVERIFY(readArchive(second.archivePath).value("Kivotra.db").bytes
                != readArchive(older).value("Kivotra.db").bytes);
    }

    // Cancels in the middle of the work: the request turns true once big.bin begins, which is
    // after the store has had its turn. The 8 MiB give the copying enough length to notice it.
    // Hidden files are listed too, so a leftover temporary file would also fail the test.
    void cancelledBackupLeavesNoArchive()
    {
        AddCustomers(50);
        QFile big(QDir(state().DataPath).filePath("big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(8 << 20, 'x'));
        big.close();
        const BackupPlan plan = PlanBackup(Store());
        MaintenanceProgress progress;
        bool begunBig = false;
        progress.fileBegins = [&](const QString &name) { begunBig = begunBig || name == "big.bin"; };
        progress.cancelRequested = [&] { return begunBig; };
        QVERIFY_THROWS_EXCEPTION(MaintenanceCancelled,
                                 MakeArchive(Store(), state().DataPath, plan.archivePath, progress));
        QCOMPARE(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A setting is used only if it is an absolute path on this system. An empty one falls back
    // silently, while one that was filled in but passed over also gives a note for the operator.
    void backupFolderIsTheSettingOrTheProgramsBackup_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("fallsBack");
        QTest::addColumn<bool>("noted");
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow("windows path") << "C:\\Kivotra\\Backup" << true << true;
        QTest::newRow("relative") << "Backup2" << true << true;
        QTest::newRow("absolute") << "/srv/kivotra/backup" << false << false;
    }
    void backupFolderIsTheSettingOrTheProgramsBackup()
    {
        QFETCH(QString, setting);
        QFETCH(bool, fallsBack);
        QFETCH(bool, noted);
        const BackupFolder folder = ChooseBackupFolder(setting);
        QCOMPARE(folder.path, fallsBack ? backupFolder() : setting);
        QCOMPARE(!folder.note.isEmpty(), noted);
    }

    void planNamesTheArchiveByTheMomentAndMakesItsFolder()
    {
        // The single-digit minute and second show the zero padding: 23:05:09 becomes 230509, after
        // the date as 261231.
        Clock::setFixed(QDateTime(QDate(2026, 12, 31), QTime(23, 5, 9)));
        ShopSetup setup = LoadShopSetup(Store());
        // Two missing levels, so the folder has to be made together with its parents.
        setup.BackupPath = QDir(m_store->folders.program()).filePath("deep/er/Backup");
        SaveShopSetup(Store(), setup);
        QCOMPARE(PlanBackup(Store()).archivePath, setup.BackupPath + "/261231_230509.zip");
        QVERIFY(QFileInfo(setup.BackupPath).isDir());
        QCOMPARE(PlanBackup(Store(), SafetyArchivePrefix).archivePath,
                 setup.BackupPath + "/Auto_261231_230509.zip");

        // A folder that cannot be made is reported while planning, before any archive is begun.
        setup.BackupPath = UnmakeableFolder(m_store->folders.program());
        SaveShopSetup(Store(), setup);
        QVERIFY_THROWS_EXCEPTION(MaintenanceError, PlanBackup(Store()));
    }

    // Today is 2026-06-10 in every row. With period 3, June 8 is 2 days back and not due, while
    // June 7 is 3 days back and due. A date in the future or one that cannot be read counts as
    // due, so a wrong date cannot put backups off. An empty date is due only in the row with
    // period 0.
    void automaticBackupIsDueAfterItsPeriod_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("period");
        QTest::addColumn<bool>("due");
        QTest::newRow("never, period 0") << "" << 0 << true;
        QTest::newRow("never, period 3") << "" << 3 << false;
        QTest::newRow("2 days ago, period 3") << "2026-06-08" << 3 << false;
        QTest::newRow("3 days ago, period 3") << "2026-06-07" << 3 << true;
        QTest::newRow("5 days ahead, period 3") << "2026-06-15" << 3 << true;
        QTest::newRow("today, period 0") << "2026-06-10" << 0 << true;
        QTest::newRow("unreadable") << "2026-02-30" << 30 << true;
        QTest::newRow("garbage") << "어제" << 30 << true;
    }
    void automaticBackupIsDueAfterItsPeriod()
    {
        QFETCH(QString, last);
        QFETCH(int, period);
        QFETCH(bool, due);
        QCOMPARE(AutomaticBackupDue(last, period, QDate(2026, 6, 10)), due);
    }

    // The changed copy is never saved. The stored BackupChk must still be the default after the
    // date is written, so recording the date may not carry other settings along.
    void backupDateIsWrittenAlone()
    {
        ShopSetup pending = LoadShopSetup(Store());
        pending.BackupChk = 9; // edited in some window, not saved
        RecordBackupDate(Store(), QDate(2026, 7, 1));
        const ShopSetup stored = LoadShopSetup(Store());
        QCOMPARE(stored.BackupDate, QString("2026-07-01"));
        QCOMPARE(stored.BackupChk, DefaultShopSetup().BackupChk);
    }

private:
    std::unique_ptr<TestStore> m_store;
};

// These tests open no windows, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstBackupArchive)
#include "tst_backuparchive.moc"
