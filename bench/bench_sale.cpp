#include "ShopGenerator.h"

#include "foundation/CreateDB.h"
#include "foundation/ProcessState.h"
#include "foundation/Records.h"
#include "foundation/StoreError.h"
#include "maintenance/CopyToServer.h"
#include "sales/SaleEntry.h"
#include "support/PostgresServer.h"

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

} // namespace

// One sale applied with its durable commit, against a bare transaction of
// one insert and one update on the same store, taken in turns so both see
// the same disk and the same load. The store is a copy of the cached shop,
// which stays as generated.
static void BM_SaleVersusBareTransaction(benchmark::State &state)
{
    bench::CachedShopFolder(bench::Shop100kWith1MSales);
    if (!CreateMissingTables()) {
        state.SkipWithError("no store");
        return;
    }
    const QString source = StoreFile(kivotra::state().DataPath);
    CloseStore();
    QTemporaryDir copy;
    if (!QFile::copy(source, StoreFile(copy.path()))) {
        state.SkipWithError("cannot copy the store");
        return;
    }
    QSqlDatabase db = OpenStore(copy.path());

    QSqlQuery range = Exec(db, "SELECT MIN(Num), MAX(Num) FROM Gomast");
    range.next();
    const qint64 first = range.value(0).toLongLong(), last = range.value(1).toLongLong();
    range.finish();
    std::mt19937 rng(7);
    std::uniform_int_distribution<qint64> customer(first, last);

    QSqlQuery insert(db), update(db);
    insert.prepare("INSERT INTO InOut (Gono, GDate, OutPay) VALUES (?, ?, ?)");
    update.prepare("UPDATE Gomast SET Outpay = Outpay + ? WHERE Num = ?");

    std::vector<double> saleTimes, bareTimes;
    QElapsedTimer timer;
    for (auto _ : state) {
        SaleInput sale;
        sale.customerNum = customer(rng);
        sale.date = "2026-12-15";
        sale.product = "아메리카노";
        sale.payment.set(PaymentSplit::Sale, 4500);
        sale.payment.set(PaymentSplit::Cash, 2500);
        timer.start();
        ApplySale(db, sale);
        const double saleSeconds = timer.nsecsElapsed() / 1e9;

        timer.start();
        db.transaction();
        execPrepared(insert, {"99999", "2026-12-15", 4500.0});
        execPrepared(update, {4500.0, customer(rng)});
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
    bench::CachedShopFolder(bench::Shop10k);
    if (!CreateMissingTables()) {
        state.SkipWithError("no store");
        return;
    }
    const QString source = StoreFile(kivotra::state().DataPath);
    CloseStore();
    QTemporaryDir copy;
    if (!QFile::copy(source, StoreFile(copy.path()))) {
        state.SkipWithError("cannot copy the store");
        return;
    }
    QSqlDatabase file = OpenStore(copy.path());
    test::PostgresServer server(test::PostgresServer::Commits::Durable);
    server.emptyDatabase("bench");
    QSqlDatabase onServer = OpenServerStore(server.alias("bench"), "bench-server");
    CreateTablesIn(onServer);
    CopyStoreToServer(file, onServer);

    QSqlQuery range = Exec(file, "SELECT MIN(Num), MAX(Num) FROM Gomast");
    range.next();
    const qint64 first = range.value(0).toLongLong(), last = range.value(1).toLongLong();
    range.finish();
    std::mt19937 rng(7);
    std::uniform_int_distribution<qint64> customer(first, last);

    std::vector<double> fileTimes, serverTimes;
    QElapsedTimer timer;
    for (auto _ : state) {
        SaleInput sale;
        sale.customerNum = customer(rng);
        sale.date = "2026-12-15";
        sale.product = "아메리카노";
        sale.payment.set(PaymentSplit::Sale, 4500);
        sale.payment.set(PaymentSplit::Cash, 4500);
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
