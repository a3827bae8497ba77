// A counter on a server store under real conditions: across its server's
// restart, with a sale whose commit is cut off, at its start. Against a real
// server of the test's own, reached directly and through a proxy that can
// cut the link at the commit.
#include "sales/SaleEntry.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreConnection.h"
#include "store/Transaction.h"
#include "store/UpgradeTables.h"
#include "store/uDm.h"
#include "support/PostgresServer.h"
#include "support/StoreQuery.h"
#include "support/TcpProxy.h"
#include "support/TestFolders.h"

#include <QSqlQuery>
#include <QTemporaryFile>
#include <QTest>
#include <unistd.h>

using namespace kivotra;
using namespace kivotra::test;

Q_DECLARE_METATYPE(PostgresServer::Restart)
Q_DECLARE_METATYPE(TcpProxy::Cut)

namespace {

SaleInput saleOf(qint64 customer, double amount, const QString &token = NewSaleToken())
{
    SaleInput sale;
    sale.customerNum = customer;
    sale.date = QStringLiteral("2026-12-15");
    sale.product = QStringLiteral("커피");
    sale.payment.set(PaymentSplit::Sale, amount);
    sale.payment.set(PaymentSplit::Cash, amount);
    sale.token = token;
    return sale;
}

} // namespace

class TstServerStore : public QObject {
    Q_OBJECT

    PostgresServer m_server{PostgresServer::Commits::Throwaway, PostgresServer::Listen::Loopback};
    std::unique_ptr<TestFolders> m_folders;
    qint64 m_customer = 0;

    void openStore(const ServerAlias &alias)
    {
        m_server.emptyDatabase(QStringLiteral("shop"));
        RegisterServerAlias(QStringLiteral("Kivotra"), alias);
        const StoreStart start = CreateMissingTables();
        QVERIFY2(start, qPrintable(start.failure));
        m_customer = InsertRecord(Store(), QStringLiteral("Gomast"),
                                  {{QStringLiteral("Gono"), QStringLiteral("00001")},
                                   {QStringLiteral("gName"), QStringLiteral("김철수")},
                                   {QStringLiteral("gLevel"), QStringLiteral("일반")}});
    }

private Q_SLOTS:
    void init() { m_folders = std::make_unique<TestFolders>(); }
    void cleanup()
    {
        CloseStore();
        m_folders.reset();
    }

    // The server's notices at every start (tables and collations that exist
    // already) reach no terminal of the counter.
    void aStartPrintsNoServerNotices()
    {
        openStore(m_server.alias(QStringLiteral("shop")));
        CloseStore();
        QTemporaryFile captured;
        QVERIFY(captured.open());
        const int saved = ::dup(STDERR_FILENO);
        ::dup2(captured.handle(), STDERR_FILENO);
        const StoreStart again = CreateMissingTables();
        if (again)
            UpgradeTables(Store(), *again);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        QVERIFY2(again, qPrintable(again.failure));
        captured.seek(0);
        const QByteArray printed = captured.readAll();
        QVERIFY2(!printed.contains("NOTICE"), printed.constData());
    }

    void aRestartFailsOneOperationAndTheNextReconnects_data()
    {
        QTest::addColumn<PostgresServer::Restart>("how");
        QTest::newRow("fast") << PostgresServer::Restart::Fast;
        QTest::newRow("immediate") << PostgresServer::Restart::Immediate;
    }
    void aRestartFailsOneOperationAndTheNextReconnects()
    {
        QFETCH(PostgresServer::Restart, how);
        openStore(m_server.alias(QStringLiteral("shop")));
        TDm dm(Store());
        ApplySale(Store(), saleOf(m_customer, 1000));
        QVERIFY(dm.ShowSalesOf(QStringLiteral("00001")));
        QCOMPARE(dm.DbInOut->rowCount(), 1);

        m_server.restart(how);

        try {
            ApplySale(Store(), saleOf(m_customer, 2000));
            QFAIL("a sale on a dead connection succeeded");
        } catch (const StoreError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("데이터 서버와의 연결이 끊어졌습니다")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(ServerName(Store())), qPrintable(e.message()));
        }
        // The next operation reconnects, and the grids read their rows again.
        ApplySale(Store(), saleOf(m_customer, 3000));
        QTRY_COMPARE(dm.DbInOut->rowCount(), 2);
        QCOMPARE(scalar("SELECT sum(OutPay) FROM InOut").toDouble(), 4000.0);
        QCOMPARE(scalar("SELECT Outpay FROM Gomast").toDouble(), 4000.0);
    }

    // Another counter alters a table under this one's kept statements (a
    // newer version's upgrade): one operation is told to try again, the next
    // works.
    void aTableAlteredElsewhereFailsOneSale()
    {
        openStore(m_server.alias(QStringLiteral("shop")));
        ApplySale(Store(), saleOf(m_customer, 1000));
        {
            QSqlDatabase other = OpenServerStore(m_server.alias(QStringLiteral("shop")), QStringLiteral("other"));
            QSqlQuery(other).exec(QStringLiteral("ALTER TABLE setup ADD COLUMN extra INTEGER"));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        try {
            ApplySale(Store(), saleOf(m_customer, 2000));
            QFAIL("a sale on stale statements went through");
        } catch (const StoreError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("다시 하세요")), qPrintable(e.message()));
        }
        ApplySale(Store(), saleOf(m_customer, 3000));
        QCOMPARE(scalar("SELECT sum(OutPay) FROM InOut").toDouble(), 4000.0);
    }

    // A history read on a dead connection is read again over a new one, not
    // shown empty.
    void aGridReadsAgainAfterARestart()
    {
        openStore(m_server.alias(QStringLiteral("shop")));
        TDm dm(Store());
        ApplySale(Store(), saleOf(m_customer, 1000));
        m_server.restart(PostgresServer::Restart::Fast);
        QVERIFY2(dm.ShowSalesOf(QStringLiteral("00001")), qPrintable(dm.DbInOut->lastError().text()));
        QCOMPARE(dm.DbInOut->rowCount(), 1);
    }

    void aServerThatStaysDownIsNamed()
    {
        openStore(m_server.loopbackAlias(QStringLiteral("shop")));
        auto proxy = std::make_unique<TcpProxy>(QHostAddress::LocalHost, m_server.port());
        CloseStore();
        ServerAlias viaProxy = m_server.loopbackAlias(QStringLiteral("shop"));
        viaProxy.port = proxy->port();
        OpenServerStore(viaProxy);
        proxy.reset(); // the link goes and does not come back
        QVERIFY_THROWS_EXCEPTION(StoreError, ApplySale(Store(), saleOf(m_customer, 1000)));
        try {
            ApplySale(Store(), saleOf(m_customer, 1000));
            QFAIL("a sale without a server succeeded");
        } catch (const StoreError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("다시 연결할 수 없습니다")), qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("127.0.0.1:%1/shop").arg(viaProxy.port)));
        }
    }

    // The commit leaves and the link goes: whether the server has the sale
    // or not, the counter is told which, and trying again never stores it twice.
    void aSaleCutAtItsCommitIsReportedTruthfully_data()
    {
        QTest::addColumn<TcpProxy::Cut>("cut");
        QTest::addColumn<bool>("stored");
        QTest::newRow("server never got the commit") << TcpProxy::Cut::BeforeDelivery << false;
        QTest::newRow("answer to the commit lost") << TcpProxy::Cut::AfterDelivery << true;
    }
    void aSaleCutAtItsCommitIsReportedTruthfully()
    {
        QFETCH(TcpProxy::Cut, cut);
        QFETCH(bool, stored);
        openStore(m_server.loopbackAlias(QStringLiteral("shop")));
        CloseStore();
        TcpProxy proxy(QHostAddress::LocalHost, m_server.port());
        ServerAlias viaProxy = m_server.loopbackAlias(QStringLiteral("shop"));
        viaProxy.port = proxy.port();
        OpenServerStore(viaProxy);

        const SaleInput sale = saleOf(m_customer, 5000);
        proxy.cutAt("COMMIT", cut);
        std::optional<SaleResult> result;
        try {
            result = ApplySale(Store(), sale);
        } catch (const StoreError &e) {
            QVERIFY2(!stored, qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("저장되지 않았습니다")), qPrintable(e.message()));
        }
        QVERIFY(proxy.cutDone());
        QCOMPARE(result.has_value(), stored);
        if (result) {
            QVERIFY(result->foundAfterLostConnection);
            QCOMPARE(result->saleNum, scalar("SELECT Num FROM InOut").toLongLong());
            QCOMPARE(result->balance, scalar("SELECT BonusJanPay FROM Gomast").toDouble());
        }
        QCOMPARE(scalar("SELECT count(*) FROM InOut").toInt(), stored ? 1 : 0);

        // The cashier saves again: the sale is in the store once.
        SaleInput again = sale;
        again.mayBeStored = true;
        const SaleResult second = ApplySale(Store(), again);
        QCOMPARE(second.foundAfterLostConnection, stored);
        QCOMPARE(scalar("SELECT count(*) FROM InOut").toInt(), 1);
        QCOMPARE(scalar("SELECT Outpay FROM Gomast").toDouble(), 5000.0);
    }
};

QTEST_GUILESS_MAIN(TstServerStore)
#include "tst_serverstore.moc"
