/*
 * Drives the start of the program from the alias registry to an open store and checks what is left
 * behind. Every test sets up its own TestFolders, calls CreateMissingTables(), then looks at
 * Store(), the registry or the files on disk. The open store is shared by the whole process, so it
 * is closed after each test, and tests that imitate a restart call CloseStore() and
 * CreateMissingTables() again on the same folders. Starts that must fail are judged by the
 * returned failure text.
 */
#include "foundation/Clock.h"
#include "foundation/ProcessState.h"
#include "settings/IniFile.h"
#include "store/CreateDB.h"
#include "store/DataAlias.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/UpgradeTables.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {
// Names come back in SQLite's binary order, capitals before small letters, so Account_iGDate
// precedes Account_iGaejungcode. SQLite's own entries, such as sqlite_sequence, are left out.
QStringList catalogue(const QString &type)
{
    QStringList out;
    QSqlQuery q =
        Exec(Store(), "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY name",
             {type});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Gives -1 when the query yields no row, so a missing result cannot pass for a count of zero.
int count(const QString &sql)
{
    QSqlQuery q = Exec(Store(), sql);
    return q.next() ? q.value(0).toInt() : -1;
}
} // namespace

class TstCreateDB : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function, even one that a failed check left early, so no
    // store of one test stays open for the next.
    void cleanup() { CloseStore(); }

    void firstRunCreatesAliasFolderAndEveryTable()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        const auto created = CreateMissingTables();
        // The clock is released before the first check: a failing QVERIFY returns at once and
        // would leave the fixed time in force for the tests that follow.
        Clock::setFixed(std::nullopt);
        QVERIFY(created);
        // The result converts to true when the start succeeded; the four flags then tell which
        // tables this very call created.
        QVERIFY(created->Gomast && created->InOut && created->Temp && created->Setup);
        QVERIFY(prompter.shown.isEmpty());

        const QString data = folders.file("Data");
        QCOMPARE(state().DataPath, data);
        QVERIFY(QFileInfo(StoreFile(data)).isFile());
        QCOMPARE(IniFile(AliasRegistryPath()).readString("Kivotra", "PATH"), data);

        QStringList expected;
        for (const TableDef &t : AllTables())
            expected << t.name;
        expected.sort();
        // Only names with a capital first letter are compared, so a table named in small letters
        // does not disturb the match with AllTables().
        QCOMPARE(catalogue("table").filter(QRegularExpression("^[A-Z]")), expected);
        // This list has to stay in the binary order that catalogue() returns; a new index goes in
        // at its sorted place, not at the end.
        QCOMPARE(catalogue("index"),
                 QStringList({"Account_iGDate", "Account_iGaejungcode", "Gaejung_iGaejungCode", "Gomast_IGono",
                              "Gomast_IgName", "Gomast_iHP", "Gomast_iTel1", "InOut_iGDate", "InOut_iGono_Gdate",
                              "Sangpum_iSangpum", "Worktime_ICode_GDATE", "Zipcode_Idong"}));

        QSqlQuery setup = Exec(Store(), "SELECT * FROM Setup");
        QVERIFY(setup.next());
        const QSqlRecord r = setup.record();
        QCOMPARE(r.value("Reader").toString(), QString("KBTYPE"));
        QCOMPARE(r.value("Port").toString(), QString("NONE"));
        QCOMPARE(r.value("Cid").toString(), QString("NONE"));
        QCOMPARE(r.value("ReadEnd").toDouble(), 5.0);
        QCOMPARE(r.value("GOLD").toDouble(), 1000000.0);
        QCOMPARE(r.value("VIP").toDouble(), 5000000.0);
        QCOMPARE(r.value("EtcVIP").toDouble(), 5.0);
        QCOMPARE(r.value("FixLevel").toBool(), false);
        QCOMPARE(r.value("EventChk").toInt(), 1);
        // The day comes from the clock fixed above, stored as ISO text.
        QCOMPARE(r.value("BackupDate").toString(), QString("2026-12-15"));
        QCOMPARE(r.value("BackupPath").toString(), folders.file("Backup"));
        // Setup holds exactly one row of defaults; a second one would make the reading of settings
        // ambiguous.
        QVERIFY(!setup.next());
    }

    // Damages a filled store by dropping two indexes and one table, then starts again. What is
    // missing must return, and what is there must keep its rows.
    void secondRunKeepsDataAndRebuildsMissingIndexes()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        QVERIFY(CreateMissingTables());
        InsertRecord(Store(), "Gomast", {{"Gono", "00001"}, {"gName", "홍길동"}});
        Exec(Store(), "DROP INDEX Gomast_IGono");
        Exec(Store(), "DROP INDEX InOut_iGono_Gdate");
        Exec(Store(), "DROP TABLE Setup");
        CloseStore();

        const auto created = CreateMissingTables();
        QVERIFY(created);
        // A rebuilt index does not count as a created table: Gomast lost Gomast_IGono, yet its
        // flag stays false.
        QVERIFY(!created->Gomast && !created->InOut && !created->Temp);
        QVERIFY(created->Setup);
        QVERIFY(catalogue("index").contains("Gomast_IGono"));
        QVERIFY(catalogue("index").contains("InOut_iGono_Gdate"));
        QCOMPARE(count("SELECT count(*) FROM Gomast WHERE gName = '홍길동'"), 1);
        // The table made anew also gets its single default row again.
        QCOMPARE(count("SELECT count(*) FROM Setup"), 1);
    }

    // A store of an earlier installation lacks the day index of the sales:
    // it gains it at the next start, and the totals of a period read the
    // sales through it.
    void periodTotalsReadTheSalesByTheirDay()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        QVERIFY(CreateMissingTables());
        InsertRecord(Store(), "InOut", {{"Gono", "A1"}, {"GDate", "2026-01-05"}, {"OutPay", 1000.0}});
        Exec(Store(), "DROP INDEX InOut_iGDate");
        CloseStore();
        QVERIFY(CreateMissingTables());
        QVERIFY(catalogue("index").contains("InOut_iGDate"));
        // EXPLAIN QUERY PLAN describes how SQLite would run the statement without running it. The
        // text stands in the fourth column, detail, and may be spread over several rows, so they
        // are joined before the search.
        QSqlQuery plan = Exec(Store(),
                              "EXPLAIN QUERY PLAN SELECT GDate, SUM(OutPay) FROM InOut WHERE GDate >= ? AND "
                              "GDate <= ? GROUP BY GDate",
                              {"2026-01-01", "2026-01-31"});
        QString detail;
        while (plan.next())
            detail += plan.value(3).toString();
        QVERIFY2(detail.contains("InOut_iGDate"), qPrintable(detail));
        // The sale was entered before the index was dropped, so it must still be found once the
        // index is rebuilt.
        QCOMPARE(count("SELECT count(*) FROM InOut WHERE GDate >= '2026-01-01'"), 1);
    }

    void salesListNewestFirstThroughTheIndex()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        QVERIFY(CreateMissingTables());
        for (const char *d : {"2026-01-05", "2026-03-01", "2025-12-31"})
            InsertRecord(Store(), "InOut", {{"Gono", "A1"}, {"GDate", d}});
        // The same number in small letters, dated between two of the others: it must land second
        // in the list, not be left out or sorted apart.
        InsertRecord(Store(), "InOut", {{"Gono", "a1"}, {"GDate", "2026-02-01"}});
        QSqlQuery plan =
            Exec(Store(), "EXPLAIN QUERY PLAN SELECT * FROM InOut WHERE Gono = ? ORDER BY GDate DESC", {"A1"});
        QString detail;
        while (plan.next())
            detail += plan.value(3).toString();
        QVERIFY2(detail.contains("InOut_iGono_Gdate"), qPrintable(detail));
        QSqlQuery q = Exec(Store(), "SELECT GDate FROM InOut WHERE Gono = ? ORDER BY GDate DESC", {"A1"});
        QStringList dates;
        while (q.next())
            dates << q.value(0).toString();
        // Customer numbers match in any case, as the index does.
        QCOMPARE(dates, QStringList({"2026-03-01", "2026-02-01", "2026-01-05", "2025-12-31"}));
    }

    void textIsCutToItsDeclaredSize()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        QVERIFY(CreateMissingTables());
        const qint64 num =
            InsertRecord(Store(), "Gomast", {{"gName", "가나다라마바사아자차카타파하"}, {"Nai", 30}});
        QSqlQuery q = Exec(Store(), "SELECT gName, Nai FROM Gomast WHERE Num = ?", {num});
        QVERIFY(q.next());
        // The size is counted in bytes, with two for each Hangul syllable here: fourteen syllables
        // make 28 bytes, and the ten that fit into 20 are kept.
        QCOMPARE(q.value(0).toString(), QString("가나다라마바사아자차")); // 20 bytes
        // An update cuts as an insert does: two syllables go in and one comes out.
        UpdateRecord(Store(), "Gomast", num, {{"Sex", "남자"}});
        q = Exec(Store(), "SELECT Sex FROM Gomast WHERE Num = ?", {num});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("남"));
        // A field the table does not have raises an error instead of being dropped silently.
        QVERIFY_THROWS_EXCEPTION(StoreError, InsertRecord(Store(), "Gomast", {{"NoSuchField", 1}}));
    }

    void existingAliasIsNeverChanged()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        QTemporaryDir elsewhere;
        const QString shared = QDir(elsewhere.path()).filePath("shop/share");
        IniFile registry(AliasRegistryPath());
        // Blanks around the name and small letters must not hide the entry. If the start failed to
        // recognise it as Kivotra, it would register a second alias and open an empty store in
        // Data.
        QVERIFY(registry.writeString(" kivotra ", "PATH", shared));
        QVERIFY(QDir().mkpath(shared));

        QVERIFY(CreateMissingTables());
        QCOMPARE(state().DataPath, shared);
        QVERIFY(QFileInfo(StoreFile(shared)).isFile());
        QVERIFY(!QFileInfo::exists(folders.file("Data")));
        // Still one section, so the start added none of its own.
        QCOMPARE(IniFile(AliasRegistryPath()).sectionNames(), QStringList({"kivotra"}));
    }

    void startUpFailuresEndWithTheirMessage()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        // The data folder is a plain file.
        QFile blocker(folders.file("blocker"));
        // Opening for writing creates the file, which then occupies the path where a folder is
        // expected.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        IniFile(AliasRegistryPath()).writeString("Kivotra", "PATH", folders.file("blocker"));
        // The failure comes back as a value, not as an exception, so the caller decides how to
        // show it.
        const StoreStart start = CreateMissingTables();
        QVERIFY(!start);
        QCOMPARE(start.failure, "데이터 경로가 폴더가 아닙니다.\r\r" + folders.file("blocker"));
        QVERIFY(prompter.shown.isEmpty()); // the program shows it, not the store
    }

    void damagedStoreIsLeftUntouched()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        QDir().mkpath(folders.file("Data"));
        // Two 4096-byte blocks of one repeated byte, without the header that marks an SQLite file.
        const QByteArray garbage(8192, '\x5a');
        QFile f(StoreFile(folders.file("Data")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(garbage);
        f.close();

        const StoreStart start = CreateMissingTables();
        QVERIFY(!start);
        QVERIFY(start.failure.startsWith("데이터 파일을 열 수 없습니다."));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), garbage);
        // SQLite names its write-ahead log after the store with -wal added; a refused file must
        // not gain one.
        QVERIFY(!QFileInfo::exists(StoreFile(folders.file("Data")) + "-wal"));
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc file is included because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstCreateDB)
#include "tst_createdb.moc"
