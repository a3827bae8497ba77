#include "CounterProcesses.h"
#include "ShopGenerator.h"

#include "customers/CustomerRecords.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/Transaction.h"
#include "support/PostgresServer.h"
#include "support/SaleTotals.h"

#include <QDate>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace kivotra;

namespace {

constexpr int Customers = 1000;
constexpr long SalesPerCounter = 250;

} // namespace

// Sales per second of N counter processes selling at once to the customers
// of one store, each sale a whole durable transaction through the program's
// own operation, on the shop's SQLite file (second argument 0) or on a
// PostgreSQL server with durable commits on this machine (1). One counter is
// the measure the others are compared with: on the embedded store the
// writers take turns, so four give about the throughput of one; on a server
// they should give more. Every run must end without an error and with every
// total equal to the sum of its sales.
static void BM_CountersAtOnce(benchmark::State &state)
{
    const int counters = int(state.range(0));
    std::optional<ServerAlias> server;
    if (state.range(1) == 1) {
        static test::PostgresServer durable(test::PostgresServer::Commits::Durable);
        durable.emptyDatabase(QStringLiteral("counters"));
        server = durable.alias(QStringLiteral("counters"));
    }
    bench::EmptyShop shop(server);
    {
        Transaction tx(Store());
        for (int i = 1; i <= Customers; ++i)
            InsertRecord(Store(), "Gomast",
                         NewCustomerValues(QString("%1").arg(i, 5, 10, QChar('0')), QString("고객%1").arg(i),
                                           QDate(2025, 1, 1)));
        tx.commit();
    }
    long sales = 0;
    for (auto _ : state) {
        const tools::CounterRun run = tools::RunCounters(COUNTER_DRIVER, counters, SalesPerCounter, "sales");
        if (!run.failure.isEmpty()) {
            state.SkipWithError(qPrintable(run.failure));
            return;
        }
        for (const QStringList &lines : run.lines)
            for (const QString &line : lines)
                sales += line.startsWith(QLatin1String("sale "));
        state.SetIterationTime(run.elapsedMs / 1e3);
    }
    const QString mismatch = test::SaleTotalsMismatch(Store());
    if (!mismatch.isEmpty()) {
        state.SkipWithError(qPrintable(mismatch));
        return;
    }
    if (sales != long(state.iterations()) * counters * SalesPerCounter) {
        state.SkipWithError("a counter reported fewer sales than it was given");
        return;
    }
    state.counters["sales_per_second"] = benchmark::Counter(double(sales), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CountersAtOnce)
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->ArgNames({"counters", "server"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
