#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kivotra {

// The five fixed query sets of the analysis window, in the order of its
// combo box.
enum class AnalyzeSet { Customers, Receivables, Sales, DailyTotals, MonthlyTotals };

inline constexpr int AnalyzeSetCount = 5;

// One column a set offers. Conditions and sorts name a column by its result
// name and are looked up here, so SQL text only ever comes from this list.
struct AnalyzeColumn {
    QString name;    // the result's column name
    QString expr;    // the SQL that yields it within the set's FROM
    QString caption; // the grid's title
    bool numeric = false;
};

// The text of the set in the combo box ("고객 등록 현황", ...).
QString AnalyzeSetText(AnalyzeSet set);
QStringList AnalyzeSetTexts();

// Sets 2 to 4 read the period; sets 0 to 2 list customers (SMS, labels) and
// take conditions and sorts; sets 3 and 4 are totals over the period.
bool UsesPeriod(AnalyzeSet set);
bool ListsCustomers(AnalyzeSet set);
bool IsAggregated(AnalyzeSet set);

const QList<AnalyzeColumn> &AnalyzeColumns(AnalyzeSet set);
// The set's column of that result name (any case); nullptr when it has none.
const AnalyzeColumn *FindAnalyzeColumn(AnalyzeSet set, const QString &name);

} // namespace kivotra
