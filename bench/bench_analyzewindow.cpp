#include "ShopGenerator.h"

#include "analysis/AnalyzeQuery.h"
#include "analysis/uAnalyze.h"
#include "foundation/ProcessState.h"
#include "store/BulkInsert.h"
#include "store/CreateDB.h"
#include "store/uDm.h"
#include "widgets/WidgetDateBox.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

using namespace kivotra;

// The analysis window on the shop of a million sales: each set chosen in its
// box, from the choice until the grid has painted its first rows. SQLite's
// own trace counts every statement the window runs for it (whatever part of
// the program runs it) and the time the store spends in them; the sqlite3
// shell then runs exactly those statements on the same file. What the open
// costs beyond the shell's time is the window's own (Qt's driver, the
// model, the layout, the paint).

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Every statement the connection runs while it is installed, with its
// values written in, and the time they take in the store.
class StatementTrace {
public:
    explicit StatementTrace(sqlite3 *db) : m_db(db)
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &StatementTrace::traced, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    StatementTrace(const StatementTrace &) = delete;
    StatementTrace &operator=(const StatementTrace &) = delete;

    const QStringList &statements() const { return m_statements; }
    double storeSeconds() const { return m_nanoseconds / 1e9; }

private:
    static int traced(unsigned type, void *self, void *statement, void *detail)
    {
        auto *trace = static_cast<StatementTrace *>(self);
        if (type == SQLITE_TRACE_PROFILE) {
            trace->m_nanoseconds += *static_cast<const sqlite3_int64 *>(detail);
            return 0;
        }
        // A trigger's statements are reported as comments of their own.
        if (qstrncmp(static_cast<const char *>(detail), "--", 2) == 0)
            return 0;
        char *expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
        trace->m_statements.append(QString::fromUtf8(expanded));
        sqlite3_free(expanded);
        return 0;
    }

    sqlite3 *m_db;
    QStringList m_statements;
    sqlite3_int64 m_nanoseconds = 0;
};

QSqlDatabase shop()
{
    static const bool made = [] {
        bench::CachedShopFolder(bench::Shop100kWith1MSales);
        return CreateMissingTables().created.has_value();
    }();
    return made ? Store() : QSqlDatabase();
}

void BM_AnalyzeWindowOpen(benchmark::State &state)
{
    QSqlDatabase db = shop();
    sqlite3 *handle = SqliteHandleOf(db);
    if (!handle) {
        state.SkipWithError("no store");
        return;
    }
    const int set = int(state.range(0));
    TDm dm(db);
    TFrmAnalyze window;
    window.findChild<TDateBox *>(QStringLiteral("Edit1"))->setText(QStringLiteral("2000-01-01"));
    window.findChild<TDateBox *>(QStringLiteral("Edit2"))->setText(QStringLiteral("2099-12-31"));
    window.resize(1200, 800);
    window.show();
    auto *box = window.findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    std::vector<double> ours, store, shell;
    QStringList statements;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            StatementTrace trace(handle);
            box->setCurrentIndex(set);
            Q_EMIT box->activated(set);
            // The grid reads the rows it shows when it paints.
            benchmark::DoNotOptimize(window.grab());
            ours.push_back(timer.nsecsElapsed() / 1e9);
            store.push_back(trace.storeSeconds());
            statements = trace.statements();
        }
        state.SetIterationTime(ours.back());
        shell.push_back(bench::SqliteShellSeconds(
            StoreFile(kivotra::state().DataPath),
            QStringLiteral(".timer on\n") + statements.join(QLatin1String(";\n")) + QStringLiteral(";\n")));
    }
    // Once per set, for the note: what the window ran.
    for (const QString &s : statements)
        fprintf(stderr, "set %d: %s\n", set, qPrintable(s.left(160)));
    state.counters["statements"] = statements.size();
    state.counters["ours_ms"] = median(ours) * 1e3;
    state.counters["in_store_ms"] = median(store) * 1e3;
    state.counters["sqlite3_ms"] = median(shell) * 1e3;
    state.counters["ratio"] = median(shell) > 0 ? median(ours) / median(shell) : 0;
}
BENCHMARK(BM_AnalyzeWindowOpen)
    ->ArgName("set")
    ->DenseRange(0, AnalyzeSetCount - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
