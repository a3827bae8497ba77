#pragma once

#include "analysis/AnalyzeQuery.h"
#include "analysis/AnalyzeSets.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <utility>

namespace kivotra {

// One row of values over a chart's categories.
struct ChartSeries {
    QString name;
    QList<double> values; // one per category
};

// What a chart of a run shows: categories along the bottom, bars over them
// (stacked or side by side) and lines over the same categories.
struct AnalyzeChart {
    QString title{};
    QString categoryTitle{};
    QStringList categories{};
    QList<ChartSeries> bars{};
    bool stacked = false;
    QList<ChartSeries> lines{};
    bool counts = false; // the values are numbers of customers, not amounts
    bool daily = false;  // the categories are days "YYYY-MM-DD"

    double maximum() const; // of the bars (their stacks) and lines, 0 at least
};

// The charts of the run the grid shows: the totals sets read the run's own
// table, the customer and sales sets group the run's statement, so a chart
// always follows the grid's conditions and period and never reads the store
// beyond them. Throws StoreError.
QList<AnalyzeChart> AnalyzeCharts(QSqlDatabase db, AnalyzeSet set, const AnalyzeQuery &run);

// The value axis: ticks from 0 past the largest value at a round step, in
// 원 (or 명) and, once amounts reach tens of millions, in 만 원.
struct ChartScale {
    double divisor = 1; // a value is drawn as value / divisor
    QString unit;       // "원", "만 원", "명"
    double top = 0;     // in drawn units
    QList<double> ticks;
    QStringList labels; // with thousands separators
};
ChartScale ScaleFor(const AnalyzeChart &chart);

// The labels under the bars, each at its category's index, at most `room` of
// them so that a year of days stays readable: every category when they fit;
// days by the first day of each month ("26-03"); else every n-th category,
// a month "YYYY-MM" as "YY-MM".
QList<std::pair<int, QString>> CategoryLabels(const AnalyzeChart &chart, int room);

// The exact value of a bar or point, as its tooltip shows it.
QString ChartValueText(const AnalyzeChart &chart, double value);

} // namespace kivotra
