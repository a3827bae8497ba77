#include "ShopGenerator.h"

#include "foundation/ProcessState.h"
#include "maintenance/BackupArchive.h"
#include "maintenance/RestoreArchive.h"
#include "maintenance/TableRepair.h"
#include "store/CreateDB.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace kivotra;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The cached shop of that size (0: 100k customers with 1M sales; 1: a shop
// of about a gigabyte), and a work folder beside it on the same disk.
QString shopStore(int64_t size)
{
    const QString folder = bench::CachedShopFolder(size == 0 ? bench::Shop100kWith1MSales : bench::ShopGigabyte);
    if (!CreateMissingTables())
        throw std::runtime_error("no store");
    CloseStore();
    return StoreFile(kivotra::state().DataPath);
}

QString workFolderBeside(const QString &file)
{
    return QFileInfo(file).dir().filePath("../work-XXXXXX");
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

void runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw std::runtime_error(qPrintable(program + " failed"));
}

void report(benchmark::State &state, const char *ours, double oursMedian, const char *tool, double toolMedian)
{
    state.counters[ours] = oursMedian;
    state.counters[tool] = toolMedian;
    state.counters["ratio"] = toolMedian > 0 ? oursMedian / toolMedian : 0;
}

} // namespace

// The backup of the live store against zip -6 of a plain copy of the same
// file, in turns. Target: ratio at most 1.2.
static void BM_BackupVersusZip(benchmark::State &state)
{
    const QString store = shopStore(state.range(0));
    QTemporaryDir work(workFolderBeside(store));
    const QString plain = QDir(work.path()).filePath("Kivotra.db");
    QFile::copy(store, plain);
    OpenStore(kivotra::state().DataPath);
    std::vector<double> ours, zip;
    for (auto _ : state) {
        const QString archive = QDir(work.path()).filePath("ours.zip");
        const QString theirs = QDir(work.path()).filePath("zip.zip");
        const double o = seconds([&] { MakeArchive(Store(), kivotra::state().DataPath, archive); });
        const double z = seconds([&] { runTool("zip", {"-6", "-q", "-j", theirs, plain}); });
        QFile::remove(archive);
        QFile::remove(theirs);
        state.SetIterationTime(o);
        ours.push_back(o);
        zip.push_back(z);
    }
    CloseStore();
    report(state, "backup_s", median(ours), "zip6_s", median(zip));
}

// The restore with all its checks (not the safety archive, which is a
// backup) against unzip of the same archive. Target: ratio at most 1.5.
// The restore's commit reaches the disk before it returns and unzip's
// writes need not, so unzip followed by a sync of its file is timed too.
static void BM_RestoreVersusUnzip(benchmark::State &state)
{
    const QString store = shopStore(state.range(0));
    QTemporaryDir work(workFolderBeside(store));
    const QString data = QDir(work.path()).filePath("Data");
    const QString unpacked = QDir(work.path()).filePath("unzipped");
    QDir().mkpath(data);
    QFile::copy(store, StoreFile(data));
    const QString archive = QDir(work.path()).filePath("shop.zip");
    OpenStore(data);
    MakeArchive(Store(), data, archive);
    std::vector<double> ours, unzip, synced;
    for (auto _ : state) {
        const double o = seconds([&] { RestoreArchive(Store(), data, archive); });
        const double u = seconds([&] { runTool("unzip", {"-o", "-q", archive, "-d", unpacked}); });
        QDir(unpacked).removeRecursively();
        const double s = seconds([&] {
            runTool("unzip", {"-o", "-q", archive, "-d", unpacked});
            runTool("sync", {StoreFile(unpacked)});
        });
        QDir(unpacked).removeRecursively();
        state.SetIterationTime(o);
        ours.push_back(o);
        unzip.push_back(u);
        synced.push_back(s);
    }
    CloseStore();
    report(state, "restore_s", median(ours), "unzip_s", median(unzip));
    state.counters["unzip_sync_s"] = median(synced);
    state.counters["ratio_synced"] = median(synced) > 0 ? median(ours) / median(synced) : 0;
}

// Table repair (checks, index rebuilds, VACUUM, checkpoint) on a copy.
static void BM_RepairTables(benchmark::State &state)
{
    const QString store = shopStore(state.range(0));
    QTemporaryDir work(workFolderBeside(store));
    QFile::copy(store, StoreFile(work.path()));
    OpenStore(work.path());
    for (auto _ : state)
        state.SetIterationTime(seconds([&] { RepairTables(Store(), work.path()); }));
    CloseStore();
}

BENCHMARK(BM_BackupVersusZip)->Arg(0)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_RestoreVersusUnzip)->Arg(0)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_RepairTables)->Arg(0)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The gigabyte shop takes long to generate and to run: only when asked for,
// with KIVOTRA_BENCH_1GB=1.
static const bool bigShop = [] {
    if (qEnvironmentVariableIntValue("KIVOTRA_BENCH_1GB") != 1)
        return false;
    BENCHMARK(BM_BackupVersusZip)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
    BENCHMARK(BM_RestoreVersusUnzip)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
    return true;
}();
