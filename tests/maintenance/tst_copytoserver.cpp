#include "maintenance/CopyToServer.h"
#include "maintenance/MaintenanceProgress.h"
#include "store/CreateDB.h"
#include "store/DataAlias.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "support/PostgresServer.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QString Target = QStringLiteral("Server");

// A query on the server store, on a connection of its own.
class ServerView {
public:
    ServerView() { m_db = OpenServerStore(PostgresServer::shared().alias("copy"), "view"); }
    ~ServerView()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase("view");
    }
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q = Exec(m_db, sql);
        return q.next() ? q.value(0) : QVariant();
    }
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
};

} // namespace

// The shop's SQLite file into an empty server store; the source is always a
// file, so this program does not run a second time on a server.
class TstCopyToServer : public QObject {
    Q_OBJECT
    std::unique_ptr<TestStore> store;

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        PostgresServer::shared().emptyDatabase("copy");
        RegisterServerAlias(Target, PostgresServer::shared().alias("copy"));
        QSqlDatabase db = Store();
        for (const char *gono : {"00001", "00002", "00003"})
            InsertRecord(db, "Gomast", {{"Gono", gono}, {"gName", "홍길동"}, {"Outpay", 1500.5}});
        // The last number handed out stays used after its row is gone.
        Exec(db, "DELETE FROM Gomast WHERE Gono = '00003'");
        InsertRecord(db, "InOut", {{"Gono", "00001"}, {"GDate", "2026-12-01"}, {"OutPay", 1500.5}});
        Exec(db, "UPDATE Setup SET FixLevel = 1, Title = '영수증'");
        CloseStore();
    }
    void cleanup() { store.reset(); }

    void copiesEveryRowWithItsNumber()
    {
        QCOMPARE(CopyStoreToAlias(Target), QString("13개 표, 4행을 서버 저장소 \"Server\"(으)로 옮겼습니다."));
        ServerView server;
        QCOMPARE(server.scalar("SELECT string_agg(Num || Gono || gName, ',' ORDER BY Num) FROM Gomast").toString(),
                 QString("100001홍길동,200002홍길동"));
        QCOMPARE(server.scalar("SELECT SUM(OutPay) FROM InOut").toDouble(), 1500.5);
        QCOMPARE(server.scalar("SELECT COUNT(*) FROM Setup").toInt(), 1);
        QCOMPARE(server.scalar("SELECT FixLevel FROM Setup").toBool(), true);
        QCOMPARE(server.scalar("SELECT Title FROM Setup").toString(), QString("영수증"));
        // Numbering goes on after the file's last number, not its last row.
        QCOMPARE(InsertRecord(server.db(), "Gomast", {{"Gono", "00004"}}), qint64(4));
        // Keys still compare without case on the server.
        QCOMPARE(server.scalar("SELECT COUNT(*) FROM Gomast WHERE gName = '홍길동'").toInt(), 2);
    }

    void aStoreWithDataIsRefused()
    {
        CopyStoreToAlias(Target);
        try {
            CopyStoreToAlias(Target);
            QFAIL("copied over a store with data");
        } catch (const MaintenanceError &e) {
            QVERIFY(e.message().startsWith("대상 서버 저장소에 이미 자료가 있습니다."));
        }
        ServerView server;
        QCOMPARE(server.scalar("SELECT COUNT(*) FROM Gomast").toInt(), 2);
    }

    void aFailedRowLeavesTheServerEmpty()
    {
        // A text longer than its field (the file does not enforce sizes; the server does).
        OpenStore(store->folders.file("Data"));
        Exec(Store(), "UPDATE InOut SET Gono = '00001000010000100001'");
        const qint64 num = scalar("SELECT Num FROM InOut").toLongLong();
        CloseStore();
        try {
            CopyStoreToAlias(Target);
            QFAIL("an over-long text was copied");
        } catch (const MaintenanceError &e) {
            // The operator can find the row to mend it.
            QVERIFY2(e.message().contains(QStringLiteral("InOut 표의 Num %1 행, Gono 필드").arg(num)),
                     qPrintable(e.message()));
        }
        ServerView server;
        QVERIFY(ServerStoreIsEmpty(server.db()));
        QCOMPARE(server.scalar("SELECT COUNT(*) FROM Gomast").toInt(), 0);
    }

    void onlyAServerAliasIsATarget()
    {
        QVERIFY_THROWS_EXCEPTION(MaintenanceError, CopyStoreToAlias("Kivotra"));
        QVERIFY_THROWS_EXCEPTION(MaintenanceError, CopyStoreToAlias("Nowhere"));
    }
};

QTEST_GUILESS_MAIN(TstCopyToServer)
#include "tst_copytoserver.moc"
