/*
 * Runs the table repair on a local SQLite store in three states: sound but full of free space,
 * damaged in one index, and held for reading. The repair reports its progress through a callback
 * and its failures as a MaintenanceError. The damage is made by hand in SQLite's schema table,
 * which works only because the store is closed and opened again between the steps.
 */
#include "MaintenanceFixture.h"

#include "maintenance/TableRepair.h"
#include "store/Schema.h"
#include "store/StoreCheck.h"
#include "store/StoreError.h"
#include "support/TestStore.h"

using namespace kivotra;
using namespace kivotra::test;

class TstTableRepair : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_store = std::make_unique<TestStore>(); }
    void cleanup() { m_store.reset(); }

    void repairChecksEveryTableAndShrinksTheStore()
    {
        AddCustomers(3000);
        // Brings the rows from the write-ahead log into the main file. The file's size, compared
        // below, would otherwise not show them.
        Checkpoint();
        Exec(Store(), "DELETE FROM Gomast WHERE Num > 100");
        Checkpoint();
        const QString file = StoreFile(state().DataPath);
        const qint64 before = QFileInfo(file).size();

        QList<int> indexes;
        int count = 0;
        // The callback gets the table's index and the total, and returns true to let the run go
        // on. The indexes must end at total - 1, with one call for each table.
        RepairTables(Store(), state().DataPath, [&](int index, int total) {
            indexes << index;
            count = total;
            return true;
        });
        QCOMPARE(count, int(AllTables().size()));
        QCOMPARE(indexes.size(), count);
        QCOMPARE(indexes.last(), count - 1);
        // Deleting 2900 of 3000 rows leaves free pages inside the file, and only a rewrite of the
        // store gives them back.
        QVERIFY2(QFileInfo(file).size() < before / 2,
                 qPrintable(QString("%1 -> %2").arg(before).arg(QFileInfo(file).size())));
        QCOMPARE(QFileInfo(file + "-wal").size(), qint64(0));
        QCOMPARE(scalarCount("SELECT COUNT(*) FROM Gomast"), 100);
    }

    // An index that no longer matches its table stops the run with
    // SQLite's own words.
    void damagedTableStopsTheRun()
    {
        // Hides an index from SQLite, deletes ten rows, and puts the index back. It then still
        // lists 50 rows while the table has 40.
        AddCustomers(50);
        QSqlDatabase db = Store();
        // Indexes that SQLite makes by itself for constraints have no sql text, so they are passed
        // over. The four columns are read in the order in which the INSERT below binds them.
        QSqlQuery index = Exec(db,
                               "SELECT name, tbl_name, rootpage, sql FROM sqlite_master "
                               "WHERE type = 'index' AND tbl_name = 'Gomast' AND sql IS NOT NULL LIMIT 1");
        QVERIFY(index.next());
        const QVariantList entry{index.value(0), index.value(1), index.value(2), index.value(3)};
        index.finish();
        // Rows leave the table behind the index's back.
        Exec(db, "PRAGMA writable_schema = ON");
        Exec(db, "DELETE FROM sqlite_master WHERE name = ?", {entry[0]});
        Exec(db, "PRAGMA writable_schema = OFF");
        // SQLite keeps the schema in memory. Only a new connection forgets the index and leaves it
        // alone during the delete.
        reopen();
        Exec(Store(), "DELETE FROM Gomast WHERE Num <= 10");
        Exec(Store(), "PRAGMA writable_schema = ON");
        Exec(Store(),
             "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('index', ?, ?, ?, ?)",
             entry);
        Exec(Store(), "PRAGMA writable_schema = OFF");
        // The index is known again only after the schema is read anew.
        reopen();
        HoldDamagedStore(Store());

        QStringList checked;
        try {
            RepairTables(Store(), state().DataPath, [&](int index, int) {
                checked << StoreTables(Store())[index];
                return true;
            });
            QFAIL("the damage went unnoticed");
        } catch (const MaintenanceError &e) {
            QVERIFY2(e.message().startsWith("Gomast: ") && e.message().contains(entry[0].toString()),
                     qPrintable(e.message()));
        }
        // The damaged table must not be reported as done.
        QVERIFY(!checked.contains("Gomast"));
        QVERIFY(StoreHeld(Store())); // still damaged, still held
    }

    // A store held for reading is repaired through the hold, and written
    // again once the repair went through.
    void aHeldStoreIsWrittenAgainOnceRepaired()
    {
        AddCustomers(5);
        HoldDamagedStore(Store());
        // Shows that the hold really blocks writing, so that the delete after the repair means
        // something.
        QVERIFY_THROWS_EXCEPTION(StoreError, AddCustomers(1));
        RepairTables(Store(), state().DataPath);
        QVERIFY(!StoreHeld(Store()));
        Exec(Store(), "DELETE FROM Gomast");
        QCOMPARE(scalarCount("SELECT COUNT(*) FROM Gomast"), 0);
    }

private:
    static int scalarCount(const QString &sql)
    {
        QSqlQuery q = Exec(Store(), sql);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The path is copied before the store is closed, as the open needs it afterwards.
    static void reopen()
    {
        const QString data = state().DataPath;
        CloseStore();
        OpenStore(data);
    }

    std::unique_ptr<TestStore> m_store;
};

QTEST_GUILESS_MAIN(TstTableRepair)
#include "tst_tablerepair.moc"
