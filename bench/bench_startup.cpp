#include "ShopGenerator.h"

#include "foundation/ProcessState.h"
#include "store/CreateDB.h"
#include "store/StoreCheck.h"
#include "store/UpgradeTables.h"
#include "store/uDm.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kivotra;

// Start-up work on an existing shop: alias and store checks, tables checked,
// upgrade, data module open. A store this large is checked for damage after
// the main window shows (below), not here.
static void BM_StartUpOnExistingShop(benchmark::State &state)
{
    bench::CachedShopFolder(bench::Shop100kWith1MSales);
    for (auto _ : state) {
        const auto created = CreateMissingTables();
        UpgradeTables(Store(), *created);
        {
            TDm dm(Store());
            benchmark::DoNotOptimize(dm.DbGomast->rowCount());
        }
        state.PauseTiming();
        CloseStore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpOnExistingShop)->Unit(benchmark::kMillisecond)->Iterations(20);

// The damage check that runs beside the work once the main window shows.
static void BM_DeferredStoreCheck(benchmark::State &state)
{
    bench::CachedShopFolder(bench::Shop100kWith1MSales);
    const StoreStart start = CreateMissingTables();
    const QString file = StoreFile(kivotra::state().DataPath);
    CloseStore();
    state.counters["checkedLater"] = start.checkLater ? 1 : 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(QuickCheckStore(file));
}
BENCHMARK(BM_DeferredStoreCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every table created in an empty folder.
static void BM_CreateMissingTablesOnEmptyFolder(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        qputenv("KIVOTRA_HOME", folder.path().toUtf8());
        qputenv("KIVOTRA_CONFIG_DIR", folder.path().toUtf8());
        state.ResumeTiming();
        benchmark::DoNotOptimize(CreateMissingTables());
        state.PauseTiming();
        CloseStore();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateMissingTablesOnEmptyFolder)->Unit(benchmark::kMillisecond)->Iterations(20);
