#include "ShopGenerator.h"

#include "customers/CustomerDraft.h"
#include "foundation/ProcessState.h"
#include "maintenance/CopyToServer.h"
#include "sales/SaleEntry.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/ShopSetup.h"
#include "store/StoreError.h"
#include "store/uDm.h"
#include "support/PostgresServer.h"
#include "support/TcpProxy.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace kivotra;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void execPrepared(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw StoreError(q.lastError());
}

// A copy of the cached shop of that size in `folder`, open as the store the
// benchmark writes to (the cached shop stays as generated); throws StoreError.
QSqlDatabase openCopyOf(const bench::ShopSize &size, const QTemporaryDir &folder)
{
    bench::CachedShopFolder(size);
    if (!CreateMissingTables())
        throw StoreError(QStringLiteral("no store"));
    const QString source = StoreFile(kivotra::state().DataPath);
    CloseStore();
    if (!QFile::copy(source, StoreFile(folder.path())))
        throw StoreError(QStringLiteral("cannot copy the store"));
    return OpenStore(folder.path());
}

// A sale of one coffee to a customer drawn at random, paid `cash` of 4500
// (the rest on account); the same sequence of customers in every run.
class RandomSales {
public:
    RandomSales(QSqlDatabase db, double cash) : m_cash(cash)
    {
        QSqlQuery range = Exec(db, "SELECT MIN(Num), MAX(Num) FROM Gomast");
        range.next();
        m_pick = std::uniform_int_distribution<qint64>(range.value(0).toLongLong(), range.value(1).toLongLong());
    }
    qint64 customer() { return m_pick(m_rng); }
    SaleInput next()
    {
        SaleInput sale;
        sale.customerNum = customer();
        sale.date = "2026-12-15";
        sale.product = "아메리카노";
        sale.payment.set(PaymentSplit::Sale, 4500);
        sale.payment.set(PaymentSplit::Cash, m_cash);
        return sale;
    }

private:
    double m_cash;
    std::mt19937 m_rng{7};
    std::uniform_int_distribution<qint64> m_pick;
};

} // namespace

// One sale applied with its durable commit, against a bare transaction of
// one insert and one update on the same store, taken in turns so both see
// the same disk and the same load. The store is a copy of the cached shop,
// which stays as generated.
static void BM_SaleVersusBareTransaction(benchmark::State &state)
{
    QTemporaryDir copy;
    QSqlDatabase db = openCopyOf(bench::Shop100kWith1MSales, copy);
    RandomSales sales(db, 2500);

    QSqlQuery insert(db), update(db);
    insert.prepare("INSERT INTO InOut (Gono, GDate, OutPay) VALUES (?, ?, ?)");
    update.prepare("UPDATE Gomast SET Outpay = Outpay + ? WHERE Num = ?");

    std::vector<double> saleTimes, bareTimes;
    QElapsedTimer timer;
    for (auto _ : state) {
        const SaleInput sale = sales.next();
        timer.start();
        ApplySale(db, sale);
        const double saleSeconds = timer.nsecsElapsed() / 1e9;

        timer.start();
        db.transaction();
        execPrepared(insert, {"99999", "2026-12-15", 4500.0});
        execPrepared(update, {4500.0, sales.customer()});
        if (!db.commit())
            throw StoreError(db.lastError());
        const double bareSeconds = timer.nsecsElapsed() / 1e9;

        state.SetIterationTime(saleSeconds);
        saleTimes.push_back(saleSeconds);
        bareTimes.push_back(bareSeconds);
    }
    const double saleMedian = median(saleTimes), bareMedian = median(bareTimes);
    state.counters["sale_ms"] = saleMedian * 1e3;
    state.counters["bare_tx_ms"] = bareMedian * 1e3;
    state.counters["ratio"] = bareMedian > 0 ? saleMedian / bareMedian : 0; // target: at most 1.5
    insert.finish();
    update.finish();
    db = QSqlDatabase();
    CloseStore();
}
BENCHMARK(BM_SaleVersusBareTransaction)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

// The same sale on the shop's SQLite file and on a PostgreSQL server holding
// a copy of the same shop, taken in turns in one run so both see the same
// machine load. The server runs on this machine over its Unix socket, with
// durable commits (fsync on, synchronous_commit on). Goal: the server sale
// under 10 ms median.
static void BM_SaleOnFileAndServer(benchmark::State &state)
{
    QTemporaryDir copy;
    QSqlDatabase file = openCopyOf(bench::Shop10k, copy);
    test::PostgresServer server(test::PostgresServer::Commits::Durable);
    server.emptyDatabase("bench");
    QSqlDatabase onServer = OpenServerStore(server.alias("bench"), "bench-server");
    CreateTablesIn(onServer);
    CopyStoreToServer(file, onServer);

    RandomSales sales(file, 4500);

    std::vector<double> fileTimes, serverTimes;
    QElapsedTimer timer;
    for (auto _ : state) {
        const SaleInput sale = sales.next();
        timer.start();
        ApplySale(onServer, sale);
        const double serverSeconds = timer.nsecsElapsed() / 1e9;
        timer.start();
        ApplySale(file, sale);
        fileTimes.push_back(timer.nsecsElapsed() / 1e9);
        serverTimes.push_back(serverSeconds);
        state.SetIterationTime(serverSeconds);
    }
    state.counters["server_sale_ms"] = median(serverTimes) * 1e3; // target: under 10
    state.counters["file_sale_ms"] = median(fileTimes) * 1e3;
    onServer.close();
    onServer = QSqlDatabase();
    QSqlDatabase::removeDatabase("bench-server");
    file = QSqlDatabase();
    CloseStore();
}
BENCHMARK(BM_SaleOnFileAndServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// A counter far from its server: a TCP proxy on loopback holds every chunk
// 10 ms each way, as a 20 ms link does. Counted: the requests the counter
// waited for (round trips) in a sale, in saving a changed customer and in
// opening the data module the main window shows (its grids and the shop's
// settings). Goals: at most 4 round trips a sale, so it stays under 100 ms;
// the main window's data open under 1 s.
static void BM_SaleOverDistantLink(benchmark::State &state)
{
    QTemporaryDir copy;
    QSqlDatabase file = openCopyOf(bench::Shop10k, copy);
    test::PostgresServer server(test::PostgresServer::Commits::Durable, test::PostgresServer::Listen::Loopback);
    server.emptyDatabase("far");
    {
        QSqlDatabase direct = OpenServerStore(server.loopbackAlias("far"), "far-direct");
        CreateTablesIn(direct);
        CopyStoreToServer(file, direct);
        direct.close();
    }
    QSqlDatabase::removeDatabase("far-direct");
    RandomSales sales(file, 4500);
    file = QSqlDatabase();
    CloseStore();

    test::TcpProxy link(QHostAddress::LocalHost, server.port(), 10);
    ServerAlias far = server.loopbackAlias("far");
    far.port = link.port();
    QSqlDatabase db = OpenServerStore(far);
    QElapsedTimer timer;

    // The first sale prepares what later ones reuse: not counted.
    ApplySale(db, sales.next());
    link.resetCounts();
    timer.start();
    const TDm *dm = new TDm(db);
    LoadShopSetup(db);
    const double openSeconds = timer.nsecsElapsed() / 1e9;
    const int openTrips = link.clientChunks();
    delete dm;

    const qint64 customer = sales.customer();
    QVariantMap stored;
    {
        QSqlQuery q = Exec(db, "SELECT * FROM Gomast WHERE Num = ?", {customer});
        q.next();
        // By the names the program gave the fields; a server reports them in lower case.
        const TableDef *gomast = FindTable("Gomast");
        for (int i = 0; i < q.record().count(); ++i)
            stored.insert(gomast->field(q.record().fieldName(i))->name, q.value(i));
    }
    QVariantMap draft = stored;
    draft.insert("Juso2", "바뀐 주소");
    link.resetCounts();
    SaveCustomer(db, draft, stored);
    const int customerTrips = link.clientChunks();

    std::vector<double> times;
    std::vector<int> trips;
    for (auto _ : state) {
        const SaleInput sale = sales.next();
        link.resetCounts();
        timer.start();
        ApplySale(db, sale);
        const double seconds = timer.nsecsElapsed() / 1e9;
        trips.push_back(link.clientChunks());
        times.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    std::sort(trips.begin(), trips.end());
    state.counters["sale_ms"] = median(times) * 1e3;              // target: under 100
    state.counters["sale_round_trips"] = trips[trips.size() / 2]; // target: at most 4
    state.counters["customer_save_round_trips"] = customerTrips;
    state.counters["main_window_open_ms"] = openSeconds * 1e3; // target: under 1000
    state.counters["main_window_open_round_trips"] = openTrips;
    db = QSqlDatabase();
    CloseStore();
}
BENCHMARK(BM_SaleOverDistantLink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
