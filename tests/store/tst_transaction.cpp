#include "foundation/ProcessState.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/Transaction.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// A second counter on the same store file, which gives up at once instead of
// waiting for the lock.
class TstTransaction : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    const QString otherName = QStringLiteral("other counter");

    bool otherCounterCanWrite()
    {
        QSqlQuery q(QSqlDatabase::database(otherName));
        const bool began = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (began)
            q.exec(QStringLiteral("ROLLBACK"));
        return began;
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otherName);
        other.setDatabaseName(StoreFile(state().DataPath));
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(other.open());
    }
    void cleanup()
    {
        QSqlDatabase::database(otherName, false).close();
        QSqlDatabase::removeDatabase(otherName);
        store.reset();
    }

    // An operation reads what it is about to change: from its first read no
    // other counter may write, or both would build on the same stale value.
    void theWriteLockIsHeldFromTheStart()
    {
        QVERIFY(otherCounterCanWrite());
        {
            Transaction tx(Store());
            QCOMPARE(scalar("SELECT COUNT(*) FROM Gomast").toInt(), 0);
            QVERIFY(!otherCounterCanWrite());
        }
        // Rolled back at the end of the scope: the lock is gone with it.
        QVERIFY(otherCounterCanWrite());
        {
            Transaction tx(Store());
            InsertRecord(Store(), "Gomast", {{"Gono", "00001"}});
            tx.commit();
        }
        QVERIFY(otherCounterCanWrite());
        QCOMPARE(scalar("SELECT COUNT(*) FROM Gomast").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TstTransaction)
#include "tst_transaction.moc"
