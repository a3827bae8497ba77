#pragma once

#include "analysis/AnalyzeConditions.h"
#include "analysis/AnalyzeSets.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace kivotra {

// What the analysis window asks for: a set, the period, the conditions and
// the sort the operator chose.
struct AnalyzeRequest {
    AnalyzeSet set = AnalyzeSet::Customers;
    QString start, end; // the period, "YYYY-MM-DD"
    QList<TMyCollectionItem> conditions;
    QString sortField; // a result column of the set; empty: the set's own order
    bool descending = false;
};

// The SQL of a run: the statement without its order (counts and totals read
// it as a subquery), the order ending in a key that tells equal rows apart
// (so the grid's pages never overlap or skip a row), every value bound.
struct AnalyzeQuery {
    QString sql;
    QString orderBy;
    QVariantList values;
    QString ordered() const { return sql + QStringLiteral(" ORDER BY ") + orderBy; }
};

// The run's rows, as the grid and every reader of the result see them.
// Conditions and the sort apply to sets 0 to 2 only; the totals (sets 3 and
// 4) are read from the table PrepareAnalyzeRun fills. Throws InputRefused
// for a condition or sort on a column the set does not have.
AnalyzeQuery BuildAnalyzeQuery(const AnalyzeRequest &request);

// The one statement that computes the totals of set 3 or 4 into the run's
// table: one row per day or month of the period, empty sums as 0.
AnalyzeQuery AnalyzeTotalsQuery(const AnalyzeRequest &request);
// Computes a totals set once per run into a table of this connection alone,
// which the grid's pages then read; nothing for the other sets. Throws
// StoreError.
void PrepareAnalyzeRun(QSqlDatabase db, const AnalyzeRequest &request);
// Drops what PrepareAnalyzeRun made (the window closes).
void EndAnalyzeRun(QSqlDatabase db);

// Every row of the run in the grid's order, executed and read forward only
// (exports, prints, SMS recipients, labels). Throws StoreError.
QSqlQuery OpenAnalyzeRows(QSqlDatabase db, const AnalyzeQuery &query);

// Total and average of a number column over every row of the run; a blank
// value counts as 0 and the average is over all rows.
struct AnalyzeTotal {
    double sum = 0;
    qint64 rows = 0;
    double average() const { return rows > 0 ? sum / double(rows) : 0; }
};
// Throws InputRefused for a column of the set that is not a number, StoreError.
AnalyzeTotal TotalAnalyzeColumn(QSqlDatabase db, AnalyzeSet set, const AnalyzeQuery &query, const QString &field);

// The customers of a run of sets 0 to 2 for DM labels: gono, dmyn, Juso1,
// Juso2, gname and zipcode of each customer who allows mailings, once each
// (set 2 lists a customer per sale: its labels go in customer-number order).
AnalyzeQuery DmLabelQuery(const AnalyzeRequest &request);

// The heading of the print: the set's text, with "[start~end]" for every set
// but the customer register.
QString AnalyzePrintTitle(const AnalyzeRequest &request);

} // namespace kivotra
