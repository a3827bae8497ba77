/*
 * Restores good, old, damaged and hostile archives into a live store and checks what is left in
 * the data folder. Init fills a store with 10 customers, 30 sales and a memo file. The tests then
 * make archives with MakeArchive or, where the content has to be odd, entry by entry with
 * writeArchive. Most of them compare the program's folder before and after, because a refused or
 * stopped restore must not change a byte. Callbacks in RestoreSteps and MaintenanceProgress record
 * how far a restore got.
 */
#include "MaintenanceFixture.h"

#include "maintenance/BackupArchive.h"
#include "maintenance/RestoreArchive.h"
#include "store/StoreCheck.h"
#include "store/StoreError.h"
#include "support/FileBytes.h"
#include "support/SaleTotals.h"
#include "support/TestStore.h"

#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <zip.h>

using namespace kivotra;
using namespace kivotra::test;

// Lets a test table hold functions in a column: QFETCH and addColumn work only with types known to
// Qt's meta type system.
Q_DECLARE_METATYPE(std::function<QString(const QString &)>)

namespace {

// One entry of a hand-made archive.
struct Item {
    QString name;
    // The content before packing. It may be a real store, plain text or filler.
    QByteArray bytes;
    bool stored = false; // not compressed
    bool symlink = false;
    bool encrypted = false;
};

// Writes the items just as given, including names and flags that a proper backup would not
// contain. An existing file is replaced, so rows of a table can reuse a name. False means that the
// archive could not be written.
bool writeArchive(const QString &path, const QList<Item> &items)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return false;
    for (const Item &item : items) {
        // libzip reads the source buffers in zip_close, not when an entry is added, so the bytes
        // have to outlive this loop. The 0 in the next call tells libzip that the buffer is not
        // its own to free.
        QByteArray *keep = new QByteArray(item.bytes);
        zip_source_t *src = zip_source_buffer(za, keep->constData(), zip_uint64_t(keep->size()), 0);
        const zip_int64_t i = zip_file_add(za, item.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (i < 0)
            return zip_discard(za), false;
        // A stored entry keeps its bytes unchanged in the zip file, so a test can find and alter
        // them there.
        if (item.stored)
            zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
        // On Unix the file mode sits in the upper 16 bits of the external attributes. S_IFLNK in
        // it marks the entry as a symbolic link, with its bytes as the target.
        if (item.symlink)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
        if (item.encrypted && zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, "geheim") < 0)
            return zip_discard(za), false;
    }
    // The file is written only here, so this result decides whether there is an archive at all.
    return zip_close(za) == 0;
}

// An SQLite file with a table of another program.
QByteArray foreignStore(const QString &folder)
{
    // The file is a sound SQLite database, so it can be refused only for what is in it.
    const QString file = QDir(folder).filePath("foreign.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(file);
        db.open();
        QSqlQuery(db).exec("CREATE TABLE Orders (Id INTEGER, Total REAL)");
        QSqlQuery(db).exec("INSERT INTO Orders VALUES (1, 2.5)");
        db.close();
    }
    // Both functions close their connection and leave its block before removing it, and only then
    // read the file.
    QSqlDatabase::removeDatabase("foreign");
    return readFile(file);
}

// A snapshot of the live store whose sales table has a page of noise in it.
QByteArray damagedStore(const QString &folder)
{
    const QString file = QDir(folder).filePath("damaged.sqlite");
    // Writes the store, including what is still in its log, into one new file. The live store is
    // not touched. VACUUM INTO fails if the file already exists with content, so each folder can
    // serve only one call.
    Exec(Store(), "VACUUM INTO ?", {file});
    int root = 0, pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damaged");
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q = Exec(db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                           "WHERE type = 'table' AND name = 'InOut'");
        q.next();
        root = q.value(0).toInt();
        pageSize = q.value(1).toInt();
    }
    QSqlDatabase::removeDatabase("damaged");
    QByteArray bytes = readFile(file);
    // SQLite numbers pages from 1, so page n starts at (n - 1) * pageSize: root page 5 with pages
    // of 4096 bytes starts at 16384. The length stays the same and the header on page 1 is kept,
    // so the file still looks like a store until the table is read.
    bytes.replace((root - 1) * pageSize, pageSize, QByteArray(pageSize, '\xff'));
    return bytes;
}

} // namespace

class TstRestoreArchive : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_store = std::make_unique<TestStore>();
        AddCustomers(10);
        QVERIFY(AddSales(30));
        writeFile(QDir(state().DataPath).filePath("memo.txt"), "v1");
    }
    void cleanup() { m_store.reset(); }

    // Changes all that can change after the backup: 25 more sales make 55, the memo becomes "v2"
    // and a new file appears. The restore brings back the 30 sales and "v1", but leaves the new
    // file alone, since the archive has no entry for it.
    void restoreBringsBackTheArchiveWithASafetyArchiveFirst()
    {
        const QString archive = QDir(m_work.path()).filePath("before.zip");
        QCOMPARE(MakeArchive(Store(), state().DataPath, archive), 2);
        QVERIFY(AddSales(25));
        writeFile(QDir(state().DataPath).filePath("memo.txt"), "v2");
        writeFile(QDir(state().DataPath).filePath("new.txt"), "stays");
        QCOMPARE(SalesCount(Store()), qint64(55));

        QStringList order;
        RestoreSteps steps;
        // One list takes the reports of all callbacks, so their order can be checked as a whole.
        // The safety archive comes after stages 0 and 1, and the tables are closed only after it.
        steps.stageBegins = [&](RestoreSteps::Stage stage) { order << QString("stage %1").arg(int(stage)); };
        steps.safetyArchive = [&] {
            order << "safety";
            MakeArchive(Store(), state().DataPath, QDir(m_work.path()).filePath("Auto_safety.zip"));
        };
        steps.closeTables = [&] { order << "close"; };
        steps.openTables = [&] { order << "open"; };
        QStringList unpacked;
        MaintenanceProgress progress;
        progress.fileBegins = [&](const QString &name) { unpacked << name; };
        QCOMPARE(RestoreArchive(Store(), state().DataPath, archive, steps, progress), 2);

        QCOMPARE(order, (QStringList{"stage 0", "stage 1", "safety", "stage 2", "close", "open"}));
        QCOMPARE(unpacked, (QStringList{"Kivotra.db", "memo.txt"}));
        QCOMPARE(SalesCount(Store()), qint64(30));
        QCOMPARE(SaleTotalsMismatch(Store()), QString());
        QCOMPARE(readFile(QDir(state().DataPath).filePath("memo.txt")), QByteArray("v1"));
        QCOMPARE(readFile(QDir(state().DataPath).filePath("new.txt")), QByteArray("stays"));
        // No folder may be left behind, not even a hidden one used while unpacking.
        QCOMPARE(QDir(state().DataPath).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        // The safety archive holds the data as they were just before.
        RestoreArchive(Store(), state().DataPath, QDir(m_work.path()).filePath("Auto_safety.zip"));
        QCOMPARE(SalesCount(Store()), qint64(55));
        QCOMPARE(readFile(QDir(state().DataPath).filePath("memo.txt")), QByteArray("v2"));
    }

    // A store of an older layout comes in upgraded, whatever its page size.
    void olderLayoutIsUpgradedOnTheWayIn()
    {
        const QString snapshot = QDir(m_work.path()).filePath("old.db");
        Exec(Store(), "VACUUM INTO ?", {snapshot});
        {
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "old");
            old.setDatabaseName(snapshot);
            QVERIFY(old.open());
            // A new page size takes effect only when the file is rebuilt, which the VACUUM below
            // does.
            Exec(old, "PRAGMA page_size=8192");
            // Dropping a column makes the store look like one of an older layout. The restore has
            // to bring the column back and keep the 30 sales.
            Exec(old, "ALTER TABLE Gomast DROP COLUMN Imgpath");
            Exec(old, "VACUUM");
            old.close();
        }
        QSqlDatabase::removeDatabase("old");
        const QString archive = QDir(m_work.path()).filePath("old.zip");
        QVERIFY(writeArchive(archive, {{"Kivotra.db", readFile(snapshot)}}));
        RestoreArchive(Store(), state().DataPath, archive);
        QSqlQuery q = Exec(Store(), "SELECT COUNT(*) FROM pragma_table_info('Gomast') WHERE name = 'Imgpath'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(SalesCount(Store()), qint64(30));
    }

    // Each row gives a way to make an archive, the size limit for it and a part of the expected
    // message. The archive is made by a function because the table is built before init runs:
    // there is no live store yet that could be backed up or damaged.
    void hostileArchiveChangesNothing_data()
    {
        QTest::addColumn<std::function<QString(const QString &)>>("make"); // gives the archive path
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("reason");
        using Make = std::function<QString(const QString &)>;
        // Wraps a fixed list of entries. The list is captured by value, since it is used long
        // after this function has returned.
        auto items = [](const QList<Item> &list) {
            return Make([list](const QString &folder) {
                const QString path = QDir(folder).filePath("hostile.zip");
                if (!writeArchive(path, list))
                    qFatal("could not write the archive");
                return path;
            });
        };
        // Starts from a genuine backup and then changes its bytes, so the damage is the only thing
        // wrong with it.
        auto backupThen = [](const std::function<void(QByteArray &)> &damage) {
            return Make([damage](const QString &folder) {
                const QString path = QDir(folder).filePath("damaged.zip");
                MakeArchive(Store(), state().DataPath, path);
                QByteArray bytes = readFile(path);
                damage(bytes);
                writeFile(path, bytes);
                return path;
            });
        };
        const QByteArray store = "SQLite format 3"; // replaced by a real store below where needed
        const qint64 cap = DefaultRestoreCap;
        // The directory of a zip file is at its end, so cutting off the second half loses it.
        QTest::newRow("truncated") << backupThen([](QByteArray &b) { b.truncate(b.size() / 2); }) << cap
                                   << "백업 파일을 열 수 없습니다.";
        QTest::newRow("not a zip") << Make([](const QString &folder) {
            const QString path = QDir(folder).filePath("text.zip");
            writeFile(path, "just some text");
            return path;
        }) << cap << "백업 파일을 열 수 없습니다.\r\rZIP 파일이 아닙니다.";
        QTest::newRow("crc damaged") << Make([](const QString &folder) {
            const QString path = QDir(folder).filePath("crc.zip");
            // The entry is stored uncompressed, so its run of 4096 letters can be found in the
            // file. Changing one of them leaves the zip structure whole and breaks only the
            // checksum, which comes to light when the entry is read.
            QByteArray plain(4096, 'a');
            if (!writeArchive(path, {{"Kivotra.db", QByteArray("x")}, {"memo.txt", plain, true}}))
                qFatal("could not write the archive");
            QByteArray bytes = readFile(path);
            bytes[bytes.indexOf(plain) + 100] = 'b';
            writeFile(path, bytes);
            return path;
        }) << cap << "손상되었습니다";
        QTest::newRow("foreign zip") << items({{"readme.txt", "hello"}}) << cap
                                     << "이 프로그램의 백업 파일이 아닙니다.";
        QTest::newRow("old era") << items(
            {{"Gomast.DB", "paradox"}, {"Setup.DB", "paradox"}, {"Gomast.PX", "index"}})
                                 << cap << "파라독스";
        // These five names would lead out of the data folder or into another one on some system.
        // The backslash and the drive letter are refused too, although they are ordinary
        // characters in a Unix file name.
        QTest::newRow("parent name") << items({{"Kivotra.db", store}, {"../evil.txt", "x"}}) << cap << "이름";
        QTest::newRow("sub folder") << items({{"Kivotra.db", store}, {"sub/evil.txt", "x"}}) << cap << "이름";
        QTest::newRow("absolute") << items({{"Kivotra.db", store}, {"/tmp/evil.txt", "x"}}) << cap << "이름";
        QTest::newRow("backslash") << items({{"Kivotra.db", store}, {"..\\evil.txt", "x"}}) << cap << "이름";
        QTest::newRow("drive") << items({{"Kivotra.db", store}, {"C:evil.txt", "x"}}) << cap << "이름";
        QTest::newRow("symlink") << items({{"Kivotra.db", store}, {"link", "/etc/passwd", false, true}}) << cap
                                 << "링크";
        // The names differ only in case, and would be the same file on a file system that ignores
        // case.
        QTest::newRow("duplicate any case")
            << items({{"Kivotra.db", store}, {"KIVOTRA.DB", store}}) << cap << "두 번";
        QTest::newRow("encrypted") << items({{"Kivotra.db", store, false, false, true}}) << cap << "암호화";
        // 20 MiB against a limit of 10 MiB. The entry is stored, so the zip file is as large as
        // its content and the refusal does not depend on a high compression ratio.
        QTest::newRow("over the cap") << items(
            {{"Kivotra.db", store}, {"zeros.bin", QByteArray(20 << 20, '\0'), true}})
                                      << qint64(10 << 20) << "너무 큽니다";
        QTest::newRow("store not sqlite") << items({{"Kivotra.db", "this is not a database at all, only text"}})
                                          << cap << "이 프로그램의 자료가 아닙니다";
        // foreignStore needs the test's folder, so the item list can be made only when the row
        // runs.
        QTest::newRow("store of another program") << Make([items](const QString &folder) {
            return items({{"Kivotra.db", foreignStore(folder)}})(folder);
        }) << cap << "이 프로그램의 자료가 아닙니다";
        QTest::newRow("damaged store") << Make([items](const QString &folder) {
            return items({{"Kivotra.db", damagedStore(folder)}})(folder);
        }) << cap << "손상되었습니다";
    }
    void hostileArchiveChangesNothing()
    {
        QFETCH(std::function<QString(const QString &)>, make);
        QFETCH(qint64, cap);
        QFETCH(QString, reason);
        const QString archive = make(m_work.path());
        // Comes before the folder is read, so that what it writes is not taken for a change made
        // by the restore.
        Checkpoint();
        const QMap<QString, QByteArray> before = FolderContent(m_store->folders.program());
        const qint64 sales = SalesCount(Store());

        bool safety = false, closed = false;
        RestoreSteps steps;
        steps.safetyArchive = [&] { safety = true; };
        steps.closeTables = [&] { closed = true; };
        try {
            RestoreArchive(Store(), state().DataPath, archive, steps, {}, cap);
            QFAIL("the archive was restored");
        } catch (const MaintenanceError &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            // The libraries' own texts go to the log, not to the operator.
            for (const char *english : {"archive", "database", "error", "invalid", "failed", "not "})
                QVERIFY2(!e.message().contains(english, Qt::CaseInsensitive), qPrintable(e.message()));
        }
        // The refusal must come before the safety archive and before the tables are closed, so the
        // running program notices nothing.
        QVERIFY(!safety && !closed);
        QCOMPARE(FolderContent(m_store->folders.program()), before);
        // The "absolute" row would write here, outside the folder compared above.
        QVERIFY(!QFileInfo::exists("/tmp/evil.txt"));
        QCOMPARE(SalesCount(Store()), sales);
    }

    // An archive that unpacks to far more than any shop's data is refused
    // from its directory alone, before a byte is unpacked.
    void zipBombIsRefusedBeforeUnpacking()
    {
        const QString archive = QDir(m_work.path()).filePath("bomb.zip");
        QVERIFY(
            writeArchive(archive, {{"Kivotra.db", "SQLite format 3"}, {"memo.txt", QByteArray(96 << 20, '\0')}}));
        // 96 MiB of zeros shrink to less than 1 MiB, so the size of the zip file gives no hint of
        // what it unpacks to.
        QVERIFY(QFileInfo(archive).size() < (1 << 20));
        Checkpoint();
        const QMap<QString, QByteArray> before = FolderContent(m_store->folders.program());
        QStringList unpacked;
        MaintenanceProgress progress;
        progress.fileBegins = [&](const QString &name) { unpacked << name; };
        try {
            RestoreArchive(Store(), state().DataPath, archive, {}, progress);
            QFAIL("the archive was restored");
        } catch (const MaintenanceError &e) {
            QVERIFY2(e.message().startsWith("백업 파일이 정상적인 자료가 아닙니다.\r\rmemo.txt 항목이"),
                     qPrintable(e.message()));
        }
        // No file was begun, so the refusal came before unpacking.
        QCOMPARE(unpacked, QStringList());
        QCOMPARE(FolderContent(m_store->folders.program()), before);
    }

    // A store held for reading (found damaged) is restored through the hold,
    // and written again once it is the archive's.
    void aHeldStoreIsWrittenAgainOnceRestored()
    {
        const QString archive = QDir(m_work.path()).filePath("sound.zip");
        MakeArchive(Store(), state().DataPath, archive);
        HoldDamagedStore(Store());
        // Proves that the hold really blocks writing. Without this the later AddCustomers would
        // show nothing.
        QVERIFY_THROWS_EXCEPTION(StoreError, AddCustomers(1));
        RestoreArchive(Store(), state().DataPath, archive);
        QVERIFY(!StoreHeld(Store()));
        AddCustomers(1);
        QCOMPARE(SalesCount(Store()), qint64(30));
    }

    // A failing safety archive stops the restore before anything changes.
    void failedSafetyArchiveStopsTheRestore()
    {
        const QString archive = QDir(m_work.path()).filePath("good.zip");
        MakeArchive(Store(), state().DataPath, archive);
        // Makes the live store differ from the archive, so a restore that went on in spite of the
        // failure would show in the comparison.
        QVERIFY(AddSales(5));
        Checkpoint();
        const QMap<QString, QByteArray> before = FolderContent(m_store->folders.program());
        RestoreSteps steps;
        steps.safetyArchive = [] { throw MaintenanceError("no room for the safety archive"); };
        QVERIFY_THROWS_EXCEPTION(MaintenanceError, RestoreArchive(Store(), state().DataPath, archive, steps));
        QCOMPARE(FolderContent(m_store->folders.program()), before);
    }

    // A bare name has no slash, backslash, colon or double dot and is not empty or a single dot.
    // "a..b" is refused although it names no parent folder, while a leading dot or several single
    // dots are fine.
    void entryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        for (const char *ok : {"Kivotra.db", "memo.txt", ".hidden", "a.b.c"})
            QTest::newRow(ok) << ok << true;
        for (const char *bad : {"", ".", "..", "a..b", "a/b", "/abs", "a\\b", "C:x", "c:\\x"})
            QTest::newRow(bad) << bad << false;
    }
    void entryNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        QCOMPARE(IsBareFileName(name), bare);
    }

private:
    std::unique_ptr<TestStore> m_store;
    // One folder for all tests of the program, unlike the store. Files stay in it from test to
    // test, so helpers that cannot write over a file need a name of their own.
    QTemporaryDir m_work;
};

// No window is needed: the steps that the restore window would take are given as callbacks.
QTEST_GUILESS_MAIN(TstRestoreArchive)
#include "tst_restorearchive.moc"
