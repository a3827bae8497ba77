#include "ShopGenerator.h"

#include "analysis/AnalyzeQuery.h"
#include "foundation/ProcessState.h"
#include "report/Export.h"
#include "store/CreateDB.h"
#include "store/StoreModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

using namespace kivotra;

// The analysis window's work on the shop of a million sales, each operation
// against the same statements run by the sqlite3 shell on the same file in
// the same run (its own timer, without the shell's start). Goal: every ratio
// at most 1.2; the csv export of the million sales at most 1.3 times the
// shell's ".mode csv", its memory flat as the rows grow.

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The cached shop, opened.
QSqlDatabase shop()
{
    static const bool made = [] {
        bench::CachedShopFolder(bench::Shop100kWith1MSales);
        return CreateMissingTables().created.has_value();
    }();
    return made ? Store() : QSqlDatabase();
}

QString storeFile()
{
    return StoreFile(kivotra::state().DataPath);
}

// A statement with its values written in, for the shell.
QString inlined(QString sql, const QVariantList &values)
{
    qsizetype at = 0;
    for (const QVariant &v : values) {
        at = sql.indexOf(QLatin1Char('?'), at);
        const QString literal = v.typeId() == QMetaType::QString
            ? QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'')
            : v.toString();
        sql.replace(at, 1, literal);
        at += literal.size();
    }
    return sql;
}

// The statements' time in the shell; settings (dot commands, or statements
// that set the session up) run before the timer starts.
double shellSeconds(const QStringList &statements, const QString &settings = {})
{
    return bench::SqliteShellSeconds(
        storeFile(), settings + QStringLiteral(".timer on\n") + statements.join(QLatin1String(";\n")) + ";\n");
}

// What the window asks for in each case of the benchmark.
enum Variant { Plain, TwoConditions, DeepPage, UnindexedSort, Totals };

AnalyzeRequest requestOf(int set, int variant)
{
    AnalyzeRequest r{AnalyzeSet(set), QStringLiteral("2000-01-01"), QStringLiteral("2099-12-31"), {}, {}, false};
    const AnalyzeSet s = r.set;
    if (variant == TwoConditions && ListsCustomers(s)) {
        if (s == AnalyzeSet::Sales) {
            r.conditions = {MakeCondition(s, "OutPay", "판매금액", "10,000", "50,000"),
                            MakeCondition(s, "GDate", "거래일", "2024-01-01", "2025-12-31")};
        } else {
            r.conditions = {MakeCondition(s, "Nai", "나이", "30", "50"),
                            MakeCondition(s, "gName", "성명", "김", "박")};
        }
    }
    if (variant == UnindexedSort && ListsCustomers(s)) {
        r.sortField = s == AnalyzeSet::Sales ? QStringLiteral("CashPay") : QStringLiteral("BonusJanPay");
        r.descending = true;
    }
    return r;
}

// What PrepareAnalyzeRun does for a totals set: the run's table of this
// session, filled by the one statement of the totals.
QStringList prepareStatements(const AnalyzeRequest &r)
{
    if (!IsAggregated(r.set))
        return {};
    QStringList columns;
    for (const AnalyzeColumn &c : AnalyzeColumns(r.set))
        columns << QStringLiteral("\"%1\" %2").arg(c.name, c.numeric ? "FLOAT" : "VARCHAR(10)");
    const AnalyzeQuery fill = AnalyzeTotalsQuery(r);
    return {QStringLiteral("DROP TABLE IF EXISTS AnalyzeTotals"),
            QStringLiteral("CREATE TEMPORARY TABLE \"AnalyzeTotals\" (%1)").arg(columns.join(", ")),
            inlined(fill.sql, fill.values)};
}

// The statements the store model runs to open a result and show a page.
QStringList openStatements(const AnalyzeRequest &r, const AnalyzeQuery &q, int offset)
{
    QStringList s = prepareStatements(r);
    s << inlined(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(q.sql), q.values)
      << inlined(q.ordered() + QStringLiteral(" LIMIT 0"), q.values)
      << inlined(q.ordered() + QStringLiteral(" LIMIT %1 OFFSET %2").arg(StoreModel::PageSize).arg(offset),
                 q.values);
    return s;
}

// The store connection's SQLite handle, for its memory figures.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    return qstrcmp(handle.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(handle.constData())
                                                       : nullptr;
}

// The first day of the period that holds the last `rows` sales; all of them
// when the shop has no more.
QString periodStartFor(QSqlDatabase db, int rows)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT GDate FROM InOut ORDER BY GDate DESC LIMIT 1 OFFSET ?"));
    q.addBindValue(rows);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("2000-01-01");
}

double megabytes(sqlite3_int64 bytes)
{
    return double(bytes) / (1 << 20);
}

} // namespace

// One set in one variant: open (count, shape, first page), a page near the
// end, or the total of a number column.
static void BM_AnalyzeSet(benchmark::State &state)
{
    QSqlDatabase db = shop();
    if (!db.isOpen()) {
        state.SkipWithError("no store");
        return;
    }
    const int set = int(state.range(0));
    const int variant = int(state.range(1));
    if (IsAggregated(AnalyzeSet(set)) && (variant == TwoConditions || variant == UnindexedSort)) {
        state.SkipWithError("the totals take no conditions or sort");
        return;
    }
    const AnalyzeRequest request = requestOf(set, variant);
    std::vector<double> ours, shell;
    QElapsedTimer timer;
    StoreModel model;
    int rows = 0;
    for (auto _ : state) {
        const AnalyzeQuery q = BuildAnalyzeQuery(request);
        QStringList statements;
        timer.start();
        if (variant == Totals) {
            const QString field = IsAggregated(request.set) ? AnalyzeColumns(request.set).at(1).name
                                                            : FindAnalyzeColumn(request.set, "OutPay")->name;
            PrepareAnalyzeRun(db, request);
            timer.start();
            rows = int(TotalAnalyzeColumn(db, request.set, q, field).rows);
            ours.push_back(timer.nsecsElapsed() / 1e9);
            statements << inlined(
                QStringLiteral("SELECT COALESCE(SUM(\"%1\"), 0), COUNT(*) FROM (%2) t").arg(field, q.sql),
                q.values);
        } else if (variant == DeepPage) {
            PrepareAnalyzeRun(db, request);
            model.selectOrdered(q.sql, q.values, q.orderBy);
            rows = model.rowCount();
            const int row = rows * 9 / 10;
            timer.start();
            benchmark::DoNotOptimize(model.data(model.index(row, 0)));
            ours.push_back(timer.nsecsElapsed() / 1e9);
            statements << inlined(q.ordered()
                                      + QStringLiteral(" LIMIT %1 OFFSET %2")
                                            .arg(StoreModel::PageSize)
                                            .arg(row / StoreModel::PageSize * StoreModel::PageSize),
                                  q.values);
        } else {
            PrepareAnalyzeRun(db, request);
            if (!model.selectOrdered(q.sql, q.values, q.orderBy))
                state.SkipWithError("open failed");
            benchmark::DoNotOptimize(model.data(model.index(0, 0)));
            ours.push_back(timer.nsecsElapsed() / 1e9);
            rows = model.rowCount();
            statements = openStatements(request, q, 0);
        }
        state.SetIterationTime(ours.back());
        // A page or the totals of a totals set read the run's table, which
        // the shell's session makes first, untimed as ours was.
        const QStringList setup =
            variant == Totals || variant == DeepPage ? prepareStatements(request) : QStringList();
        shell.push_back(shellSeconds(statements, setup.isEmpty() ? QString() : setup.join(";\n") + ";\n"));
    }
    EndAnalyzeRun(db);
    state.counters["rows"] = rows;
    state.counters["ours_ms"] = median(ours) * 1e3;
    state.counters["sqlite3_ms"] = median(shell) * 1e3;
    state.counters["ratio"] = median(shell) > 0 ? median(ours) / median(shell) : 0;
}
BENCHMARK(BM_AnalyzeSet)
    ->ArgNames({"set", "variant"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {Plain, TwoConditions, DeepPage, UnindexedSort, Totals}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The last 100k, 300k and all 1M sales, to csv (against the shell's ".mode
// csv" into a file) or xlsx. Every export starts as the shell does, with the
// connection's page cache emptied and the freed memory handed back, so each
// case is measured from its own baseline whatever ran before it.
// peak_added_MB is the most the export adds to the process; sqlite_peak_MB
// the most SQLite allocated meanwhile (not all of it touched): its page
// cache (sqlite_cache_MB at the end) and the sort of ORDER BY, each capped by
// the store's cache_size of 64 MiB. A sort larger than that goes on in a
// temporary file, so from about 200k rows on the peak stays where it is.
static void BM_ExportSales(benchmark::State &state)
{
    QSqlDatabase db = shop();
    sqlite3 *handle = db.isOpen() ? sqliteHandle(db) : nullptr;
    if (!handle) {
        state.SkipWithError("no store");
        return;
    }
    const int wanted = int(state.range(0));
    const auto format = report::ExportFormat(state.range(1));
    AnalyzeRequest request = requestOf(int(AnalyzeSet::Sales), Plain);
    request.start = periodStartFor(db, wanted);
    const AnalyzeQuery q = BuildAnalyzeQuery(request);
    QList<report::ExportColumn> columns;
    for (const AnalyzeColumn &c : AnalyzeColumns(AnalyzeSet::Sales))
        columns.append({c.name, c.caption, c.numeric ? QStringLiteral("###,0;-###,0") : QString()});
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("sales.") + report::ExportExtension(format));
    std::vector<double> ours, shell;
    long peakKb = 0;
    sqlite3_int64 sqlitePeak = 0, cache = 0;
    int rows = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        QSqlQuery(db).exec(QStringLiteral("PRAGMA shrink_memory"));
        const long before = bench::ResetPeakMemory();
        sqlite3_int64 used = 0, highest = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 1);
        const sqlite3_int64 sqliteBefore = used;
        timer.start();
        auto source = report::QueryRows(OpenAnalyzeRows(db, q));
        report::ExportRows(path, format, columns, *source);
        ours.push_back(timer.nsecsElapsed() / 1e9);
        state.SetIterationTime(ours.back());
        peakKb = std::max(peakKb, bench::StatusKilobytes("VmHWM:") - before);
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 0);
        sqlitePeak = std::max(sqlitePeak, highest - sqliteBefore);
        int cacheNow = 0, cacheHighest = 0;
        sqlite3_db_status(handle, SQLITE_DBSTATUS_CACHE_USED, &cacheNow, &cacheHighest, 0);
        cache = std::max<sqlite3_int64>(cache, cacheNow);
        if (format == report::ExportFormat::Csv)
            shell.push_back(shellSeconds({inlined(q.ordered(), q.values)},
                                         QStringLiteral(".mode csv\n.headers on\n.output %1\n")
                                             .arg(out.filePath(QStringLiteral("shell.csv")))));
    }
    QSqlQuery count(db);
    count.prepare(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(q.sql));
    for (const QVariant &v : q.values)
        count.addBindValue(v);
    if (count.exec() && count.next())
        rows = count.value(0).toInt();
    state.counters["rows"] = rows;
    state.counters["ours_ms"] = median(ours) * 1e3;
    state.counters["peak_added_MB"] = peakKb / 1024.0;
    state.counters["sqlite_peak_MB"] = megabytes(sqlitePeak);
    state.counters["sqlite_cache_MB"] = megabytes(cache);
    if (!shell.empty()) {
        state.counters["sqlite3_ms"] = median(shell) * 1e3;
        state.counters["ratio"] = median(shell) > 0 ? median(ours) / median(shell) : 0;
    }
}
BENCHMARK(BM_ExportSales)
    ->ArgNames({"rows", "format"})
    ->ArgsProduct({{100'000, 300'000, 1'000'000},
                   {int(report::ExportFormat::Csv), int(report::ExportFormat::Xlsx)}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
