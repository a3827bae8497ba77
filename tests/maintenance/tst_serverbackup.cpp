// Backup and restore of a server store against a real server the test
// starts: the archive holds the database's dump and the data folder's other
// files, and a restore brings every table back as it was.
#include "MaintenanceFixture.h"
#include "maintenance/BackupArchive.h"
#include "maintenance/RestoreArchive.h"
#include "maintenance/ServerBackup.h"
#include "sales/SaleEntry.h"
#include "store/DataAlias.h"
#include "store/Schema.h"
#include "store/SqlDialect.h"
#include "support/PostgresServer.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QTest>
#include <zip.h>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// Every row of every table, as text, in a fixed order.
QStringList everyTable()
{
    // A row of Gomast with the values 1 and abc becomes "Gomast:1|abc". The table's name in front
    // shows in a failed comparison where the difference lies.
    QStringList out;
    for (const TableDef &table : AllTables()) {
        QSqlQuery q = Exec(Store(), QStringLiteral("SELECT * FROM %1").arg(sql::Name(Store(), table.name)));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << table.name + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
        // A SELECT without ORDER BY promises no order, and a restore may well change it. Sorting
        // within each table keeps that from counting as a difference.
        rows.sort();
        out << rows;
    }
    return out;
}

// An archive that can't be opened gives one text that matches no expected list, so the comparison
// fails with a readable message. The names are copied out before the archive is discarded, since
// libzip owns them.
QStringList entriesOf(const QString &archive)
{
    QStringList names;
    zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, nullptr);
    if (!za)
        return {QStringLiteral("(not an archive)")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_discard(za);
    names.sort();
    return names;
}

// Sells to the customer with the lowest number, so AddCustomers must have run before.
void sell(double amount)
{
    SaleInput sale;
    sale.customerNum = scalar("SELECT min(Num) FROM Gomast").toLongLong();
    sale.date = QStringLiteral("2026-12-15");
    sale.product = QStringLiteral("커피");
    sale.payment.set(PaymentSplit::Sale, amount);
    sale.payment.set(PaymentSplit::Cash, amount);
    ApplySale(Store(), sale);
}

} // namespace

class TstServerBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolders> m_folders;

private Q_SLOTS:
    // The folders come first, then the server store, then its tables, and only then the rows:
    // three customers and two sales. memo.txt is closed as the QFile goes out of scope, so
    // "before" is on disk when a test starts.
    void init()
    {
        m_folders = std::make_unique<TestFolders>();
        UseServerStore();
        const StoreStart start = CreateMissingTables();
        QVERIFY2(start, qPrintable(start.failure));
        AddCustomers(3);
        sell(1000);
        sell(2500);
        QFile notes(QDir(state().DataPath).filePath("memo.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("before");
    }
    void cleanup()
    {
        // The store is closed before its folders are taken away.
        CloseStore();
        m_folders.reset();
    }

    // Takes a picture of all tables, backs up, changes rows and a file, restores and compares with
    // the picture.
    void backupChangeRestoreGivesEveryTableBack()
    {
        const QString data = state().DataPath;
        const QStringList before = everyTable();
        const QString archive = PlanBackup(Store()).archivePath;
        // Two entries are counted: the dump and memo.txt.
        QCOMPARE(MakeArchive(Store(), data, archive), 2);
        QCOMPARE(entriesOf(archive), (QStringList{ServerDumpName, "memo.txt"}));

        // The three changes differ in kind: a row added, a column overwritten and a table emptied.
        // The restore has to undo each of them.
        sell(700);
        Exec(Store(), "UPDATE Gomast SET gName = '바뀐 이름'");
        Exec(Store(), "DELETE FROM Sangpum");
        QFile notes(QDir(data).filePath("memo.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("after");
        // Puts "after" on disk before the restore, and lets the same object be opened for reading
        // later.
        notes.close();
        // Without a real difference here, the comparison after the restore would prove nothing.
        QVERIFY(everyTable() != before);

        QString safety;
        RestoreSteps steps;
        // The restore calls this step itself. The path is kept outside the lambda so that the
        // safety archive can be looked into afterwards.
        steps.safetyArchive = [&] {
            safety = PlanBackup(Store(), SafetyArchivePrefix).archivePath;
            MakeArchive(Store(), data, safety);
        };
        QCOMPARE(RestoreArchive(Store(), data, archive, steps), 2);
        QCOMPARE(everyTable(), before);
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("before"));
        // The safety archive holds the store as it was just before.
        QCOMPARE(entriesOf(safety), (QStringList{ServerDumpName, "memo.txt"}));
        // Numbers go on after the restored rows.
        sell(100);
        // The sales of 1000 and 2500 have the numbers 1 and 2, and the sale of 700 went away with
        // the restore. The new sale must therefore get 3: a counter set back too far would clash
        // with a restored row, and one left alone would skip a number.
        QCOMPARE(scalar("SELECT max(Num) FROM InOut").toInt(), 3);
    }

    // A shop's server that asks for a password: its tools get the alias's
    // password (never a prompt), and a wrong one is said as the server says it.
    void aServerAskingForAPasswordIsBackedUpAndRestored()
    {
        // The store opened by init is closed first, because the alias registered below takes over
        // the name Kivotra.
        CloseStore();
        PostgresServer &server = PostgresServer::shared();
        // The password has Hangul, a space and a quote in it, so it only arrives whole if every
        // step on the way to the tools encodes and quotes it properly.
        ServerAlias shop = server.passwordAlias("kivotra", "shopkeeper", "가게 pass'word");
        RegisterServerAlias("Kivotra", shop);
        const StoreStart start = CreateMissingTables();
        QVERIFY2(start, qPrintable(start.failure));
        // Makes sure the store is really signed in through the password alias, as otherwise the
        // rest would say nothing about passwords.
        QCOMPARE(Store().userName(), QStringLiteral("shopkeeper"));
        const QString data = state().DataPath;
        const QStringList before = everyTable();
        const QString archive = PlanBackup(Store()).archivePath;
        QCOMPARE(MakeArchive(Store(), data, archive), 2);
        Exec(Store(), "DELETE FROM InOut");
        QCOMPARE(RestoreArchive(Store(), data, archive), 2);
        QCOMPARE(everyTable(), before);

        const QString second = PlanBackup(Store()).archivePath + ".second.zip";
        // The connection is open already; the tools sign in anew.
        QSqlDatabase db = Store();
        // Qt uses a changed password only at the next open, so the running connection keeps
        // working while the dump tool is given the wrong one.
        db.setPassword("wrong");
        try {
            MakeArchive(db, data, second);
            QFAIL("a dump with a wrong password was taken");
        } catch (const MaintenanceError &e) {
            QVERIFY2(e.message().contains("password authentication failed"), qPrintable(e.message()));
        }
        // The failed dump must not leave a half-made archive under the requested name.
        QVERIFY(!QFile::exists(second));
    }

    // Whatever does not restore leaves the server's tables as they were.
    void aBadDumpChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("dump");
        QTest::newRow("not a dump") << QByteArray("this is not a dump");
        QTest::newRow("empty") << QByteArray();
    }
    // Puts the given bytes into an archive under the dump's proper name, so that the content alone
    // is the reason for the refusal.
    void aBadDumpChangesNothing()
    {
        QFETCH(QByteArray, dump);
        const QString data = state().DataPath;
        const QString archive = QDir(m_folders->program()).filePath("bad.zip");
        zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_EXCL, nullptr);
        QVERIFY(za);
        // With the last argument 0, libzip neither copies nor frees the bytes. It reads them in
        // zip_close, so dump has to live until then.
        zip_source_t *src = zip_source_buffer(za, dump.constData(), zip_uint64_t(dump.size()), 0);
        QVERIFY(zip_file_add(za, ServerDumpName.toUtf8().constData(), src, 0) >= 0);
        QCOMPARE(zip_close(za), 0);

        const QStringList before = everyTable();
        bool safetyTaken = false;
        RestoreSteps steps;
        steps.safetyArchive = [&] { safetyTaken = true; };
        QVERIFY_THROWS_EXCEPTION(MaintenanceError, RestoreArchive(Store(), data, archive, steps));
        // The dump must be refused before the safety step, so a useless archive doesn't cost a
        // backup.
        QVERIFY(!safetyTaken);
        QCOMPARE(everyTable(), before);
    }

    // An archive of a file store is no server dump.
    void aFileStoreArchiveIsRefused()
    {
        const QString archive = QDir(m_folders->program()).filePath("file.zip");
        zip_t *za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_EXCL, nullptr);
        // 15 is the length of the text, without its closing zero. A SQLite file begins with the
        // same characters.
        zip_source_t *src = zip_source_buffer(za, "SQLite format 3", 15, 0);
        QVERIFY(zip_file_add(za, "Kivotra.db", src, 0) >= 0);
        QCOMPARE(zip_close(za), 0);
        try {
            RestoreArchive(Store(), state().DataPath, archive);
            QFAIL("a file store's archive was taken");
        } catch (const MaintenanceError &e) {
            // The message has to name the entry that was looked for and not found.
            QVERIFY2(e.message().contains(ServerDumpName), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TstServerBackup)
#include "tst_serverbackup.moc"
