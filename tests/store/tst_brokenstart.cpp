/*
 * Starts the program's store on broken setups and checks that the operator gets the right message
 * and that no existing data is altered. A setup prepares the alias registry, the data folder or
 * the store file in a TestFolders; CreateMissingTables() then opens the store and answers with a
 * StoreStart holding a failure or a damage text. Digests taken with snapshot() before and after
 * the start are compared. The store must be closed before its file is changed from outside, and
 * file permissions have to be tested as an ordinary user, which AsShopUser arranges.
 */
#include "settings/IniFile.h"
#include "store/CreateDB.h"
#include "store/DataAlias.h"
#include "store/Records.h"
#include "store/StoreCheck.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "support/SmallDisk.h"
#include "support/TestFolders.h"
#include "users/Users.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// Every file under the folders, with a digest of its bytes.
QMap<QString, QByteArray> snapshot(const QStringList &folders)
{
    // Folders get a fixed mark in place of a digest, so an empty folder that is made or removed
    // also shows up as a difference. An unreadable file gets a mark too, instead of silently
    // dropping out of the map. Permissions are not recorded, so a chmod alone does not count as a
    // change.
    QMap<QString, QByteArray> files;
    for (const QString &folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            files.insert(path,
                         it.fileInfo().isDir() ? QByteArray("<folder>")
                             : f.open(QIODevice::ReadOnly)
                             ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                             : QByteArray("<unreadable>"));
        }
    }
    return files;
}

void chmodPath(const QString &path, mode_t mode)
{
    // A failing QVERIFY returns from this helper alone; the caller runs on. That is why
    // brokenSetups() asks currentTestFailed() after the setup.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

// The checks of the shop's own user: as root every permission would pass, so
// a root test run looks through the eyes of an ordinary user.
class AsShopUser {
public:
    // Just the effective user is changed. The real user stays root, which is what allows the
    // destructor to switch back. When the run is not root, nothing is switched and nothing has to
    // be undone.
    AsShopUser() : m_switched(::geteuid() == 0) { QVERIFY(!m_switched || ::seteuid(65534) == 0); }
    ~AsShopUser()
    {
        // Going on as the wrong user would distort the tests that follow, so the whole run is
        // ended.
        if (m_switched && ::seteuid(0) != 0)
            qFatal("cannot return to root");
    }

private:
    bool m_switched;
};

void writeRegistry(const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(AliasRegistryPath()).absolutePath());
    QFile f(AliasRegistryPath());
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write the registry");
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. bounded(256)
    // yields 0 to 255, that is, all byte values.
    QRandomGenerator generator(4711);
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// A store with enough sales that its sales table spans many pages.
void makeShop(const TestFolders &folders)
{
    // The registry has to name the folder before the tables are made, since the store is found
    // through it.
    QVERIFY(IniFile(AliasRegistryPath()).writeString("Kivotra", "PATH", folders.file("Data")));
    QVERIFY(QDir().mkpath(folders.file("Data")));
    QVERIFY(CreateMissingTables());
    // One transaction for all 3000 rows spares a commit for each of them.
    Transaction tx(Store());
    for (int i = 0; i < 3000; ++i)
        InsertRecord(Store(), "InOut",
                     {{"Gono", QString::number(i % 50)},
                      {"GDate", "2026-12-15"},
                      {"OutPay", 1000 + i},
                      {"SangPum", QString("상품 %1 설명이 긴 판매 내역").arg(i)}});
    tx.commit();
    // The callers go on to truncate, chmod or overwrite the file, so no connection may remain open
    // on it.
    CloseStore();
}

// Overwrites a page in the middle of the sales table with noise.
void damageSalesPage(const QString &storeFile)
{
    int pageSize = 0;
    qint64 page = 0;
    {
        // A connection of its own, under its own name, leaves the program's store connection
        // alone. The inner scope ends the database object and the query before removeDatabase(),
        // which needs the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damage");
        db.setDatabaseName(storeFile);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("PRAGMA page_size") && q.next());
        pageSize = q.value(0).toInt();
        // Leaf pages hold the rows themselves. Damaging one of them leaves the schema and the
        // other tables readable, so the store still opens and the damage has to be found by a
        // check.
        QVERIFY(q.exec("SELECT pageno FROM dbstat WHERE name = 'InOut' AND pagetype = 'leaf' ORDER BY pageno"));
        QList<qint64> pages;
        while (q.next())
            pages << q.value(0).toLongLong();
        QVERIFY(pages.size() > 10);
        page = pages[pages.size() / 2];
        // Pages still in the write-ahead log would hide the noise, because SQLite reads them in
        // preference to the main file. The checkpoint moves them into the file first.
        QVERIFY(q.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("damage");
    QFile f(storeFile);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // SQLite counts pages from 1, so page 3 with pages of 4096 bytes starts at (3 - 1) * 4096 =
    // 8192.
    QVERIFY(f.seek((page - 1) * pageSize));
    QByteArray noise(pageSize, '\0');
    // A fixed pattern rather than chance: the first bytes are 17, 148 and, from 279 & 0xff, 23.
    for (int i = 0; i < pageSize; ++i)
        noise[i] = static_cast<char>((i * 131 + 17) & 0xff);
    f.write(noise);
}

} // namespace

// Runs the broken setups as table rows, then looks closer at a damaged store and a sound one. The
// small disk is a member because a setup creates it and it must stay mounted after that setup
// returns, until the start has been checked.
class TstBrokenStart : public QObject {
    Q_OBJECT

    std::unique_ptr<SmallDisk> m_disk;

private Q_SLOTS:
    void cleanup()
    {
        // The store goes first: a file still open on the small disk would keep it from being
        // unmounted.
        CloseStore();
        m_disk.reset();
    }

    // Each broken setup: the message naming the path, the program's end (or,
    // for a damaged store, its going on to let the operator restore or
    // repair), and every file that was there left byte for byte.
    void brokenSetups_data()
    {
        using Setup = std::function<void(TestFolders &)>;
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("message"); // %1: the program folder
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("asShopUser");

        QTest::newRow("alias folder missing")
            << Setup([](TestFolders &f) {
                   IniFile(AliasRegistryPath()).writeString("Kivotra", "PATH", f.file("share/Data"));
               })
            << QStringLiteral(
                   "데이터 폴더가 없습니다.\r\r%1/share/Data\r\r공유 폴더나 디스크가 연결되어 있는지 확인하세요.")
            << true << false;
        QTest::newRow("relative alias path") << Setup([](TestFolders &) {
            IniFile(AliasRegistryPath()).writeString("Kivotra", "PATH", "Data");
        }) << QStringLiteral("데이터 경로를 알 수 없습니다.\r\r데이터 경로는 전체 경로로 설정해야 합니다.\r\rData")
                                             << true << false;
        QTest::newRow("alias registry unreadable")
            << Setup([](TestFolders &f) {
                   IniFile(AliasRegistryPath()).writeString("Kivotra", "PATH", f.file("Data"));
                   // Mode 0200 takes the right to read away. Root would read the file all the
                   // same, so this row runs as the shop's user.
                   chmodPath(AliasRegistryPath(), 0200);
               })
            << QStringLiteral(
                   "데이터 경로를 알 수 없습니다.\r\r데이터 경로 설정 파일을 읽을 수 없습니다.\r\r<registry>")
            << true << true;
        QTest::newRow("folder in place of the alias registry")
            << Setup([](TestFolders &) { QDir().mkpath(AliasRegistryPath()); })
            << QStringLiteral(
                   "데이터 경로를 알 수 없습니다.\r\r데이터 경로 설정 파일을 읽을 수 없습니다.\r\r<registry>")
            << true << false;
        // Registries that are not an alias list: never rewritten, and no store
        // is made in their stead.
        const QString damagedRegistry = QStringLiteral(
            "데이터 경로를 알 수 없습니다.\r\r데이터 경로 설정 파일의 내용이 올바르지 않습니다.\r\r<registry>"
            "\r\r파일의 내용을 확인하세요. 프로그램은 이 파일을 고치지 않습니다.");
        auto registry = [](const QByteArray &bytes) {
            return Setup([bytes](TestFolders &) { writeRegistry(bytes); });
        };
        QTest::newRow("registry of random bytes")
            << registry(randomBytes(4096)) << damagedRegistry << true << false;
        QTest::newRow("empty registry") << registry({}) << damagedRegistry << true << false;
        QTest::newRow("registry of blank lines") << registry("\n  \n\n") << damagedRegistry << true << false;
        // The header and DRIVER line are well formed, so this row shows that a good beginning does
        // not make up for noise further down.
        QTest::newRow("registry cut after a line of noise")
            << registry("[Kivotra]\nDRIVER=QSQLITE\nPA\x8e\x01\xff") << damagedRegistry << true << false;
        QTest::newRow("PATH with control bytes") << Setup([](TestFolders &f) {
            // The escape \x01 ends before the t, which is not a hex digit, so the path holds a
            // single control byte between "Da" and "ta".
            writeRegistry("[Kivotra]\nPATH=" + f.file("Da\x01ta").toUtf8() + "\n");
        }) << damagedRegistry << true << false;
        // A readable registry of the right form that lacks PATH gets a message of its own, unlike
        // the damaged ones above.
        QTest::newRow("only a section header")
            << registry("[Kivotra]\n")
            << QStringLiteral(
                   "데이터 경로를 알 수 없습니다.\r\r데이터 경로 설정 파일에 경로가 없습니다.\r\r<registry>")
            << true << false;
        QTest::newRow("empty store file")
            << Setup([](TestFolders &f) {
                   makeShop(f);
                   QFile::resize(StoreFile(f.file("Data")), 0);
                   // The log and its index go as well, so that the empty file is all that is left
                   // of the store.
                   QFile::remove(StoreFile(f.file("Data")) + "-wal");
                   QFile::remove(StoreFile(f.file("Data")) + "-shm");
               })
            << QStringLiteral("데이터 파일이 비어 있습니다.\r\r%1/Data/Kivotra.db\r\r새 가게로 시작하지 않습니다. "
                              "백업에서 자료를 불러오거나, 새로 시작하려면 이 파일을 지우세요.")
            << true << false;
        QTest::newRow("folder in place of the store") << Setup([](TestFolders &f) {
            IniFile(AliasRegistryPath()).writeString("Kivotra", "PATH", f.file("Data"));
            QDir().mkpath(StoreFile(f.file("Data")));
        }) << QStringLiteral("데이터 파일 자리에 폴더가 있습니다.\r\r%1/Data/Kivotra.db")
                                                      << true << false;
        QTest::newRow("read-only store file")
            << Setup([](TestFolders &f) {
                   makeShop(f);
                   // The folder is made writable and the file alone read-only, so the message must
                   // blame the file. The next row turns this round: a writable file in a folder
                   // that is not.
                   chmodPath(f.file("Data"), 0777);
                   chmodPath(StoreFile(f.file("Data")), 0444);
               })
            << QStringLiteral("데이터 파일이 읽기 전용이라 쓸 수 없습니다.\r\r%1/Data/Kivotra.db\r\r파일의 쓰기 "
                              "권한을 확인하세요.")
            << true << true;
        QTest::newRow("read-only data folder") << Setup([](TestFolders &f) {
            makeShop(f);
            chmodPath(StoreFile(f.file("Data")), 0666);
            chmodPath(f.file("Data"), 0555);
        }) << QStringLiteral("데이터 폴더에 쓸 수 없습니다.\r\r%1/Data\r\r폴더의 쓰기 권한을 확인하세요.")
                                               << true << true;
        QTest::newRow("full disk")
            << Setup([this](TestFolders &f) {
                   makeShop(f);
                   // The shop is made before the disk is set up at its folder. If the mount did
                   // not succeed, fill() is left out, as it would then fill a disk that is not the
                   // small one; brokenSetups() skips the row.
                   m_disk = std::make_unique<SmallDisk>(f.file("Data"), 4 << 20);
                   if (m_disk->mounted())
                       m_disk->fill();
               })
            << QStringLiteral("디스크가 가득 찼습니다.\r\r%1/Data\r\r데이터 폴더가 있는 디스크에 빈 공간이 없어 "
                              "자료를 저장할 수 없습니다. 디스크 공간을 확보한 뒤 다시 하세요.")
            << true << false;
        QTest::newRow("damaged sales page")
            << Setup([](TestFolders &f) {
                   makeShop(f);
                   damageSalesPage(StoreFile(f.file("Data")));
               })
            << QStringLiteral("데이터 파일이 손상되었습니다.\r\r%1/Data/Kivotra.db\r\r"
                              "판매를 계속 입력하기 전에 \"자료 불러오기\"로 백업을 불러오거나 "
                              "\"자료 정리\"로 복구하세요.")
            << false << false;
    }
    void brokenSetups()
    {
        using Setup = std::function<void(TestFolders &)>;
        QFETCH(Setup, setup);
        QFETCH(QString, message);
        QFETCH(bool, ends);
        QFETCH(bool, asShopUser);
        TestFolders folders;
        setup(folders);
        if (QTest::currentTestFailed())
            return;
        if (m_disk && !m_disk->mounted())
            QSKIP("a small disk cannot be mounted here (it takes root)");
        // Opened up so that the shop's user can get through to the folders below. This comes
        // before the snapshot and before the switch of user, as it needs the owner's rights.
        chmodPath(folders.program(), 0777);
        chmodPath(folders.config(), 0777);
        const QStringList roots{folders.program(), folders.config()};
        const QMap<QString, QByteArray> before = snapshot(roots);

        StoreStart start;
        {
            std::optional<AsShopUser> user;
            if (asShopUser) {
                user.emplace();
                // A temp folder an ordinary user cannot reach would test nothing.
                if (::faccessat(AT_FDCWD, QFile::encodeName(folders.config()).constData(), X_OK | W_OK, AT_EACCESS)
                    != 0) {
                    // AT_EACCESS asks for the effective user; without it the call would judge by
                    // the real one, which is still root. The original user is restored before the
                    // skip is reported.
                    user.reset();
                    QSKIP("the test folders are out of an ordinary user's reach here");
                }
            }
            start = CreateMissingTables();
        }
        // The switched user has ended with the scope above, so closing the store and taking the
        // second snapshot are done with the original rights.
        CloseStore();
        const QString expected =
            QString(message).replace("%1", folders.program()).replace("<registry>", AliasRegistryPath());
        if (ends) {
            QVERIFY(!start);
            QCOMPARE(start.failure, expected);
            QCOMPARE(snapshot(roots), before); // nothing made, nothing changed
        } else {
            QVERIFY2(start, qPrintable(start.failure));
            QVERIFY2(start.damage.startsWith(expected), qPrintable(start.damage));
            // A store that stays open may gain side files, so only the files from before are
            // compared, not the whole maps. A vanished file yields an empty value and fails the
            // comparison as well.
            QMap<QString, QByteArray> after = snapshot(roots);
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                QCOMPARE(after.value(it.key()), it.value());
        }
        // Restore what a clean-up needs.
        m_disk.reset();
        chmodPath(folders.program(), 0700);
        // Not all rows have a data folder, and where there is one it may have been left without
        // write permission.
        if (QFileInfo(folders.file("Data")).isDir())
            chmodPath(folders.file("Data"), 0700);
    }

    // A damaged store is read, and restored or repaired, but not written:
    // the start adds no missing table to it, and a write is refused in
    // Korean. Its users still log in.
    void aDamagedStoreIsHeldForReading()
    {
        TestFolders folders;
        makeShop(folders);
        {
            QVERIFY(CreateMissingTables());
            QVERIFY(EnsureFirstMaster(Store(), "1234"));
            // Dropping a table gives the start something to add; its absence afterwards shows that
            // the damaged store was left alone. The checkpoint then brings both the new user and
            // the drop into the main file before it is damaged.
            Exec(Store(), "DROP TABLE Temp");
            Exec(Store(), "PRAGMA wal_checkpoint(TRUNCATE)");
            CloseStore();
        }
        damageSalesPage(StoreFile(folders.file("Data")));
        const QMap<QString, QByteArray> before = snapshot({folders.file("Data")});

        const StoreStart start = CreateMissingTables();
        QVERIFY(start);
        QVERIFY(!start.damage.isEmpty());
        QVERIFY(StoreHeld(Store()));
        QSqlQuery tables = Exec(Store(), "SELECT count(*) FROM sqlite_master WHERE name = 'Temp'");
        QVERIFY(tables.next());
        QCOMPARE(tables.value(0).toInt(), 0);
        // Ends the read, so that no open SELECT is in the way of the write tried below.
        tables.finish();
        QVERIFY(!EnsureFirstMaster(Store(), "1234"));
        try {
            Transaction tx(Store());
            // The write has to fail with a StoreError, leaving the transaction uncommitted. Its
            // message carries the Korean text for the operator, while the detail keeps the
            // database's own wording, in which "readonly" must appear.
            InsertRecord(Store(), "Gomast", {{"Gono", "00001"}});
            tx.commit();
            QFAIL("the damaged store was written");
        } catch (const StoreError &e) {
            QVERIFY2(e.message().startsWith("데이터 파일에 쓸 수 없습니다."), qPrintable(e.message()));
            QVERIFY2(e.detail().contains("readonly"), qPrintable(e.detail()));
        }
        CloseStore();
        QMap<QString, QByteArray> after = snapshot({folders.file("Data")});
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
    }

    void aSoundStoreStartsWithoutWarning()
    {
        TestFolders folders;
        makeShop(folders);
        const StoreStart start = CreateMissingTables();
        // A damaged store also starts with a true result, so the flag alone proves nothing here;
        // the empty damage text is what tells the two apart.
        QVERIFY(start);
        QVERIFY(start.damage.isEmpty());
        QVERIFY(!start.checkLater);
    }
};

QTEST_GUILESS_MAIN(TstBrokenStart)
#include "tst_brokenstart.moc"
