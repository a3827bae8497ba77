#include "ShopGenerator.h"

#include "analysis/AnalyzeCharts.h"
#include "analysis/AnalyzeOutput.h"
#include "analysis/AnalyzeQuery.h"
#include "analysis/WidgetAnalyzeChart.h"
#include "report/Report.h"
#include "store/CreateDB.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace kivotra;

// The analysis charts on the shop of a million sales over five years: after
// the set's run, reading the run into charts and drawing them (goal: within
// 100 ms for a year of days and for five years of months), and the print of
// a year of days with its chart, laid out and its first page painted (goal:
// under 1 s).

namespace {

QSqlDatabase shop()
{
    static const bool made = [] {
        bench::CachedShopFolder(bench::Shop100kWith1MSales);
        return CreateMissingTables().created.has_value();
    }();
    return made ? Store() : QSqlDatabase();
}

const AnalyzeRequest YearOfDays{AnalyzeSet::DailyTotals, "2026-01-01", "2026-12-31", {}, {}, false};
const AnalyzeRequest FiveYearsOfMonths{AnalyzeSet::MonthlyTotals, "2022-01-01", "2026-12-31", {}, {}, false};

// The run as the window makes it, outside the timing.
AnalyzeQuery run(const AnalyzeRequest &request)
{
    PrepareAnalyzeRun(shop(), request);
    return BuildAnalyzeQuery(request);
}

void drawCharts(benchmark::State &state, const AnalyzeRequest &request)
{
    if (!shop().isOpen()) {
        state.SkipWithError("no shop");
        return;
    }
    const AnalyzeQuery query = run(request);
    QImage canvas(1100, 420, QImage::Format_ARGB32);
    for (auto _ : state) {
        AnalyzeChartPane pane;
        pane.setCharts(AnalyzeCharts(shop(), request.set, query));
        QPainter painter(&canvas);
        pane.render(painter, canvas.rect());
    }
    EndAnalyzeRun(shop());
}

void BM_YearOfDaysCharted(benchmark::State &state)
{
    drawCharts(state, YearOfDays);
}
BENCHMARK(BM_YearOfDaysCharted)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FiveYearsOfMonthsCharted(benchmark::State &state)
{
    drawCharts(state, FiveYearsOfMonths);
}
BENCHMARK(BM_FiveYearsOfMonthsCharted)->Unit(benchmark::kMillisecond)->Iterations(5);

// The print the window's "출력" lays out with the charts shown, to its first page.
void BM_PrintWithChartFirstPage(benchmark::State &state)
{
    if (!shop().isOpen()) {
        state.SkipWithError("no shop");
        return;
    }
    const AnalyzeQuery query = run(YearOfDays);
    AnalyzeChartPane pane;
    pane.setCharts(AnalyzeCharts(shop(), YearOfDays.set, query));
    const auto charts = [&pane](double width) {
        const auto draw = [&pane](QPainter &painter, const QRectF &box) { pane.render(painter, box); };
        return report::Band(77, {report::Drawing({0, 0, width, 75}, draw)});
    };
    QImage canvas(1123, 794, QImage::Format_ARGB32); // A4 landscape at 96 dpi
    int pages = 0;
    for (auto _ : state) {
        const report::Document document = AnalyzePrintDocument(
            shop(), YearOfDays, query, AnalyzeGridColumns(YearOfDays.set), QDate(2026, 12, 31), charts);
        QPainter painter(&canvas);
        painter.scale(canvas.width() / document.paperMm().width(), canvas.height() / document.paperMm().height());
        document.paintPage(painter, 0);
        pages = document.pageCount();
    }
    state.counters["pages"] = pages;
    EndAnalyzeRun(shop());
}
BENCHMARK(BM_PrintWithChartFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
