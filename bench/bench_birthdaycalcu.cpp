// The yearly run of this-year birthdays and ages over a shop of 100,000
// customers, half of them with lunar birthdays. Each iteration runs in the
// year after the last one, so every row's age and this-year date change and
// are written, as in a real yearly run. Goal: under 2 s median.
#include "ShopGenerator.h"

#include "calendar/BirthdayRecompute.h"
#include "foundation/Clock.h"
#include "foundation/ProcessState.h"
#include "store/CreateDB.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kivotra;

static void BM_YearlyBirthdayRun(benchmark::State &state)
{
    // A private copy of the cached shop: the run rewrites its customers.
    bench::CachedShopFolder(bench::Shop100k);
    CreateMissingTables();
    const QString source = StoreFile(kivotra::state().DataPath);
    CloseStore();
    QTemporaryDir copy;
    QFile::copy(source, StoreFile(copy.path()));
    OpenStore(copy.path());

    int year = 2027;
    for (auto _ : state) {
        Clock::setFixed(QDateTime(QDate(year++, 6, 1), QTime(9, 0)));
        RecomputeBirthdays(Store());
    }
    Clock::setFixed(std::nullopt);
    CloseStore();
}
BENCHMARK(BM_YearlyBirthdayRun)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
