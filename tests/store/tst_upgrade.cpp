#include "settings/IniFile.h"
#include "store/CreateDB.h"
#include "store/ParadoxChange.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "store/UpgradeTables.h"
#include "support/StoreQuery.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// One entry serves both directions: buildOldStore drops the column from a store older than
// addedIn, and the upgrade test expects it back.
struct OldColumn {
    const char *table;
    const char *field;
    int addedIn; // the first layout version that has it
};

// The columns that later versions added, and when.
const OldColumn history[] = {
    {"Setup", "FixLevel", 2},    {"Gomast", "CarNo1", 110}, {"Gomast", "CarNo2", 110},
    {"Gomast", "Imgpath", 120},  {"InOut", "EtcPay", 200},  {"InOut", "Mipay", 200},
    {"Temp", "S5", 200},         {"Setup", "Cid", 200},     {"Setup", "CidPort", 200},
    {"Setup", "EtcSilver", 200}, {"Setup", "EtcGold", 200}, {"Setup", "EtcVIP", 200},
    {"InOut", "SaleToken", 220},
};

QStringList columnsOf(const QString &table)
{
    QStringList out;
    QSqlQuery q = Exec(Store(), QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (q.next())
        out << q.value(1).toString().toLower();
    return out;
}

// The type as the table declares it, such as VARCHAR(90), or an empty string for an unknown field.
// SQLite does not enforce the length, so a resize shows only in this text.
QString declaredType(const QString &table, const QString &field)
{
    QSqlQuery q = Exec(Store(), QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
    while (q.next())
        if (q.value(1).toString().compare(field, Qt::CaseInsensitive) == 0)
            return q.value(2).toString();
    return {};
}

// A store as an installation of the given layout version left it, with a
// customer, a sale, a settings record and a saved message in it.
void buildOldStore(const TestFolders &folders, int version)
{
    QDir().mkpath(folders.file("Data"));
    OpenStore(folders.file("Data"));
    CreateTablesIn(Store());
    // Version 110 keeps FixLevel (2) and both car numbers (110), since 110 < 110 is false, and
    // loses Imgpath (120) and everything from 200 on.
    for (const OldColumn &c : history)
        if (version < c.addedIn)
            Exec(Store(), QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(c.table, c.field));
    if (version < 210)
        TParadoxChange{StoreConnectionName, "Emoticon"}.ChangeFieldSize("aText", 80);
    // The columns are already gone here, so the inserts name only fields that no version lacks.
    Exec(Store(), "INSERT INTO Gomast (Gono, gName) VALUES ('00007', '김철수')");
    Exec(Store(), "INSERT INTO InOut (Gono, GDate, OutPay, CashPay) VALUES ('00007', '2003-05-01', 1000, 1000)");
    Exec(Store(), "INSERT INTO Emoticon (Gubun, aText) VALUES (1, '생일 축하합니다')");
    // Version 1 is the case without a settings file; the tests read a missing entry as 1 as well.
    if (version > 1)
        IniFile(folders.file("Kivotra.ini")).writeInteger("VerInfo", "Ver", version);
}

} // namespace

class TstUpgrade : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, even when a check has
    // failed and returned early, so the next one can open a store of its own.
    void cleanup() { CloseStore(); }

    void oldLayoutsReachTheCurrentOne_data()
    {
        QTest::addColumn<int>("version");
        // Version 1 lacks every column in history, 100 has only FixLevel, 110 also the car
        // numbers, and 200 lacks just SaleToken and the wider aText.
        QTest::newRow("1, no settings file") << 1;
        QTest::newRow("100") << 100;
        QTest::newRow("110") << 110;
        QTest::newRow("200") << 200;
    }
    void oldLayoutsReachTheCurrentOne()
    {
        QFETCH(int, version);
        TestFolders folders;
        buildOldStore(folders, version);
        // Guards the set-up: with a settings file present, the first data row would no longer test
        // a missing one.
        QCOMPARE(QFile::exists(folders.file("Kivotra.ini")), version > 1);

        // An empty CreatedNow marks no table as new, so all of them are open to the upgrade.
        UpgradeTables(Store(), CreatedNow{});

        for (const OldColumn &c : history)
            QVERIFY2(columnsOf(c.table).contains(QString(c.field).toLower()), c.field);
        QCOMPARE(declaredType("Emoticon", "aText"), QString("VARCHAR(90)"));
        // The store holds one message and one sale, so these queries need no WHERE.
        QCOMPARE(scalar("SELECT aText FROM Emoticon").toString(), QString("생일 축하합니다"));
        QCOMPARE(scalar("SELECT gName FROM Gomast WHERE Gono = '00007'").toString(), QString("김철수"));
        QCOMPARE(scalar("SELECT OutPay FROM InOut").toDouble(), 1000.0);
        // A store at 200 has these columns already, so the upgrade's fill-in values can be
        // expected only below that.
        if (version < 200) {
            // Old sales get zero in the new payment columns; settings the new defaults.
            QCOMPARE(scalar("SELECT EtcPay FROM InOut").toDouble(), 0.0);
            QCOMPARE(scalar("SELECT Mipay FROM InOut").toDouble(), 0.0);
            QCOMPARE(scalar("SELECT Cid || '/' || CidPort FROM Setup").toString(), QString("NONE/NONE"));
            // Three defaults of 5 add up to 15. A NULL in one of them would make the whole sum
            // NULL, which reads as 0 and fails.
            QCOMPARE(scalar("SELECT EtcSilver + EtcGold + EtcVIP FROM Setup").toDouble(), 15.0);
        }
        QCOMPARE(IniFile(folders.file("Kivotra.ini")).readInteger("VerInfo", "Ver", 1), CurrentLayoutVersion);
    }

    // Seen: a store missing a column, opened by a workstation whose settings
    // file already said 210, was never upgraded and every sale then failed.
    void aMissingColumnIsAddedWhateverTheSettingsSay_data()
    {
        // The three columns came with different versions (200, 2 and 120), all below the 210 that
        // the settings file claims.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::newRow("InOut.EtcPay") << "InOut"
                                      << "EtcPay";
        QTest::newRow("Setup.FixLevel") << "Setup"
                                        << "FixLevel";
        QTest::newRow("Gomast.Imgpath") << "Gomast"
                                        << "Imgpath";
    }
    void aMissingColumnIsAddedWhateverTheSettingsSay()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        TestFolders folders;
        // At 210 only SaleToken is missing, so the column dropped next contradicts what the
        // settings file says.
        buildOldStore(folders, 210);
        Exec(Store(), QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"").arg(table, field));
        UpgradeTables(Store(), CreatedNow{});
        QVERIFY(columnsOf(table).contains(field.toLower()));
        QCOMPARE(StoreLayoutVersion(Store()), CurrentLayoutVersion);
        // A sale is stored with every payment column.
        Exec(Store(), "INSERT INTO InOut (Gono, GDate, EtcPay, Mipay) VALUES ('00007', '2026-12-15', 500, 0)");
    }

    // Two workstations share one store; their settings files say different
    // versions. Each step runs once: the second start alters nothing and
    // resets no value.
    void twoWorkstationsRunEachStepOnce()
    {
        TestFolders folders;
        buildOldStore(folders, 100);
        UpgradeTables(Store(), CreatedNow{});
        QCOMPARE(StoreLayoutVersion(Store()), CurrentLayoutVersion);
        // Both values differ from the upgrade's fill-ins, 0 and NONE, so a step that ran a second
        // time and reset them would show below.
        Exec(Store(), "UPDATE InOut SET EtcPay = 300");
        Exec(Store(), "UPDATE Setup SET Cid = 'SEEIDU1'");

        // The other workstation opens the same store with a settings file of old.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(StoreFile(folders.file("Data")));
        QVERIFY(other.open());
        // The first upgrade raised the number in this file. Setting it back to 100 makes the
        // second start claim an old version while the store is already current.
        IniFile(folders.file("Kivotra.ini")).writeInteger("VerInfo", "Ver", 100);
        UpgradeTables(other, CreatedNow{});
        other.close();
        // Qt wants no handle left on a connection when it is removed, so the variable is emptied
        // first.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("other");

        QCOMPARE(scalar("SELECT EtcPay FROM InOut").toDouble(), 300.0);
        QCOMPARE(scalar("SELECT Cid FROM Setup").toString(), QString("SEEIDU1"));
        QCOMPARE(columnsOf("InOut").filter("etcpay").size(), 1);
        QCOMPARE(scalar("SELECT count(*) FROM kivotra_layout").toInt(), 1);
        QCOMPARE(IniFile(folders.file("Kivotra.ini")).readInteger("VerInfo", "Ver", 1), CurrentLayoutVersion);
    }

    void tablesCreatedNowAreLeftAlone()
    {
        TestFolders folders;
        buildOldStore(folders, 1);
        // The columns are missing beforehand, so their continued absence shows that the upgrade
        // passed over tables flagged as just created.
        UpgradeTables(Store(), CreatedNow{true, true, true, true});
        QVERIFY(!columnsOf("Gomast").contains("carno1"));
        QVERIFY(!columnsOf("InOut").contains("etcpay"));
        QVERIFY(!columnsOf("Setup").contains("cid"));
    }

    void notANumberVersionReadsAsOne()
    {
        TestFolders folders;
        buildOldStore(folders, 1);
        // The text is not an integer. Taken for 2, it would claim that FixLevel is there already,
        // while this store, built at version 1, lacks it.
        IniFile(folders.file("Kivotra.ini")).writeString("VerInfo", "Ver", "2.0");
        UpgradeTables(Store(), CreatedNow{});
        QVERIFY(columnsOf("Setup").contains("fixlevel"));
    }

    // Stores of every earlier installation, at any layout version, declare the
    // password 20 wide; a hash needs more room.
    void aNarrowPasswordFieldIsWidenedOnce_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("1") << 1;
        QTest::newRow("210") << 210;
    }
    void aNarrowPasswordFieldIsWidenedOnce()
    {
        QFETCH(int, version);
        TestFolders folders;
        buildOldStore(folders, version);
        // The new store is narrowed by hand before the row goes in, so the upgrade has to widen a
        // field that holds data.
        TParadoxChange{StoreConnectionName, "Damdang"}.ChangeFieldSize("Passwd", 20);
        Exec(Store(), "INSERT INTO Damdang (dName, Passwd, Level) VALUES ('김영희', 'x1y2', '사용제한')");

        UpgradeTables(Store(), CreatedNow{});
        QCOMPARE(declaredType("Damdang", "Passwd"), QString("VARCHAR(128)"));
        QCOMPARE(scalar("SELECT dName || '/' || Passwd || '/' || Level FROM Damdang").toString(),
                 QString("김영희/x1y2/사용제한"));

        // The second run finds the field wide enough and must leave both the type and the row as
        // they are.
        UpgradeTables(Store(), CreatedNow{});
        QCOMPARE(declaredType("Damdang", "Passwd"), QString("VARCHAR(128)"));
        QCOMPARE(scalar("SELECT count(*) FROM Damdang").toInt(), 1);
    }

    void resizingKeepsRowsNumberingAndIndexes()
    {
        TestFolders folders;
        QDir().mkpath(folders.file("Data"));
        OpenStore(folders.file("Data"));
        CreateTablesIn(Store());
        for (int i = 0; i < 5; ++i)
            Exec(Store(), "INSERT INTO Sangpum (SangPum, Pay) VALUES (?, ?)", {QString("상품%1").arg(i), i * 100});
        // Numbers 1 to 5 are used up, but the highest one left in the table is 4. Only the table's
        // stored counter still knows about 5.
        Exec(Store(), "DELETE FROM Sangpum WHERE Num = 5");
        TParadoxChange{StoreConnectionName, "Sangpum"}.ChangeFieldSize("SangPum", 60);

        QCOMPARE(declaredType("Sangpum", "SangPum"), QString("VARCHAR(60)"));
        QCOMPARE(scalar("SELECT count(*) FROM Sangpum").toInt(), 4);
        QCOMPARE(scalar("SELECT Pay FROM Sangpum WHERE SangPum = '상품3'").toDouble(), 300.0);
        // SQLite drops a table's indexes together with the table, so a resize that rebuilds the
        // table has to create them again.
        QVERIFY(scalar("SELECT count(*) FROM sqlite_master WHERE name = 'Sangpum_iSangpum'").toInt() == 1);
        // A deleted last number is not handed out again.
        QCOMPARE(InsertRecord(Store(), "Sangpum", {{"SangPum", "새 상품"}}), qint64(6));
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 TParadoxChange({StoreConnectionName, "Sangpum"}).ChangeFieldSize("Pay", 10));
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstUpgrade)
#include "tst_upgrade.moc"
