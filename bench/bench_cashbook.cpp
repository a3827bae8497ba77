#include "ShopGenerator.h"

#include "cashbook/AccountReports.h"
#include "cashbook/CashBook.h"
#include "foundation/ProcessState.h"
#include "report/Report.h"
#include "store/CreateDB.h"
#include "store/StoreModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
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

const bench::ShopSize &sizeOf(int64_t entries)
{
    return entries >= 1'000'000 ? bench::CashBook1M : entries >= 100'000 ? bench::Shop100k : bench::Shop10k;
}

// A copy of the cached shop's store in a temporary folder, opened; the cache
// stays as generated.
class StoreCopy {
public:
    explicit StoreCopy(const bench::ShopSize &size)
    {
        bench::CachedShopFolder(size);
        if (!CreateMissingTables())
            return;
        const QString source = StoreFile(kivotra::state().DataPath);
        CloseStore();
        if (QFile::copy(source, file()))
            db = OpenStore(m_dir.path());
    }
    ~StoreCopy()
    {
        db = QSqlDatabase();
        CloseStore();
    }
    QString file() const { return StoreFile(m_dir.path()); }
    QSqlDatabase db;

private:
    QTemporaryDir m_dir;
};

// The same statement run by the sqlite3 shell on the same file, its own
// timer reading the statement's time without the shell's start.
double shellSeconds(const QString &file)
{
    QString sql = RecomputeSql();
    for (const char *value : {"0", "''", "''", "0"})
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, QLatin1String(value));
    return bench::SqliteShellSeconds(
        file, QStringLiteral("PRAGMA synchronous=FULL;\n.timer on\nBEGIN;\n%1;\nCOMMIT;\n").arg(sql));
}

} // namespace

// Every balance of the book, against the same statement in the sqlite3 shell,
// taken in turns on the same file. Goal: 100k under 1 s; ratio at most 1.2.
static void BM_RecomputeBalances(benchmark::State &state)
{
    StoreCopy store(sizeOf(state.range(0)));
    if (!store.db.isOpen()) {
        state.SkipWithError("no store");
        return;
    }
    std::vector<double> ours, shell;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        RecomputeBalances(store.db);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        ours.push_back(seconds);
        shell.push_back(shellSeconds(store.file()));
    }
    state.counters["recompute_ms"] = median(ours) * 1e3;
    state.counters["sqlite3_ms"] = median(shell) * 1e3;
    state.counters["ratio"] = median(shell) > 0 ? median(ours) / median(shell) : 0;
}
BENCHMARK(BM_RecomputeBalances)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The cash-book window's list of one week with its totals. Goal: under 50 ms.
static void BM_LoadWeek(benchmark::State &state)
{
    StoreCopy store(sizeOf(state.range(0)));
    if (!store.db.isOpen()) {
        state.SkipWithError("no store");
        return;
    }
    StoreModel list;
    for (auto _ : state) {
        if (!list.select(EntryListSql(), {QStringLiteral("2026-06-01"), QStringLiteral("2026-06-07")}))
            state.SkipWithError("list failed");
        benchmark::DoNotOptimize(TotalsOf(store.db, QStringLiteral("2026-06-01"), QStringLiteral("2026-06-07")));
        benchmark::DoNotOptimize(list.data(list.index(0, 1)));
    }
    state.counters["rows"] = list.rowCount();
}
BENCHMARK(BM_LoadWeek)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The ledger of every entry of the 10k book: laid out, then the first page
// painted as the preview shows it (goal under 1 s), then the whole PDF.
static void BM_LedgerReport(benchmark::State &state)
{
    StoreCopy store(sizeOf(state.range(0)));
    if (!store.db.isOpen()) {
        state.SkipWithError("no store");
        return;
    }
    QTemporaryDir out;
    std::vector<double> firstPage, pdf;
    int pages = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const report::Document doc = AccountReport(store.db, AccountReportKind::Ledger,
                                                   QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31"));
        QImage page(794, 1123, QImage::Format_RGB32); // A4 at 96 dpi
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            painter.scale(96 / 25.4, 96 / 25.4);
            doc.paintPage(painter, 0);
        }
        firstPage.push_back(timer.nsecsElapsed() / 1e9);
        report::WritePdf(doc, out.filePath(QStringLiteral("ledger.pdf")));
        const double seconds = timer.nsecsElapsed() / 1e9;
        pdf.push_back(seconds);
        state.SetIterationTime(seconds);
        pages = doc.pageCount();
    }
    state.counters["first_page_ms"] = median(firstPage) * 1e3;
    state.counters["pdf_ms"] = median(pdf) * 1e3;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LedgerReport)->Arg(10'000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
