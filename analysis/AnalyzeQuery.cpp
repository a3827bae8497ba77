/*
 * Builds the SQL of an analysis run and executes it. A request becomes a Source of tables, terms
 * and values, the conditions are added to it, and the result is a statement, its order and its
 * bound values. The totals sets take another path: PrepareAnalyzeRun computes them into a session
 * table, and the run's statement then merely reads that table, so it must be called on the same
 * connection before any rows are opened. Placeholders are positional throughout, so values must be
 * appended in the order their question marks appear in the text.
 */
#include "analysis/AnalyzeQuery.h"

#include "foundation/OperationError.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"

#include <QSqlError>

namespace kivotra {

namespace {

const QString TotalsTable = QStringLiteral("AnalyzeTotals");
const QString MailAllowed = QStringLiteral("허용");

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The SELECT list of a set's columns, each under its result name.
QString selectList(const QList<AnalyzeColumn> &columns)
{
    QStringList items;
    for (const AnalyzeColumn &c : columns)
        items << (c.expr == quoted(c.name) ? c.expr : c.expr + QStringLiteral(" AS ") + quoted(c.name));
    return items.join(QLatin1String(", "));
}

// What a set reads, before conditions: its FROM, its own terms and values,
// and the key that orders equal rows.
struct Source {
    QString from;
    QStringList where;
    QVariantList values;
    QString key;
};

Source sourceOf(const AnalyzeRequest &r)
{
    switch (r.set) {
    case AnalyzeSet::Customers: return {QStringLiteral("Gomast"), {}, {}, QStringLiteral("Num")};
    case AnalyzeSet::Receivables:
        return {QStringLiteral("Gomast"), {QStringLiteral("MiPay > 0")}, {}, QStringLiteral("Num")};
    case AnalyzeSet::Sales:
        // The two dates fill the first two question marks. The join drops sales whose customer
        // number has no customer record.
        return {
            QStringLiteral("InOut S, Gomast G"),
            {QStringLiteral("S.GDate >= ?"), QStringLiteral("S.GDate <= ?"), QStringLiteral("S.Gono = G.Gono")},
            {r.start, r.end},
            QStringLiteral("S.Num")};
    case AnalyzeSet::DailyTotals:
    case AnalyzeSet::MonthlyTotals: break;
    }
    // The first column of a totals set is its period, which is unique per row and so suffices as
    // the key.
    return {TotalsTable, {}, {}, AnalyzeColumns(r.set).first().expr};
}

// Field names from a request go through this lookup, so the SQL gets the set's own expression and
// not the text passed in.
const AnalyzeColumn &columnOf(AnalyzeSet set, const QString &field)
{
    const AnalyzeColumn *c = FindAnalyzeColumn(set, field);
    if (!c)
        throw InputRefused(QStringLiteral("이 자료에 없는 항목입니다: ") + field);
    return *c;
}

// The set's own terms followed by the conditions, each bound by value.
void addConditions(const AnalyzeRequest &r, Source &source)
{
    // The totals ignore conditions; their rows are already summed when they are read.
    if (IsAggregated(r.set))
        return;
    for (const TMyCollectionItem &item : r.conditions) {
        const QString expr = columnOf(r.set, item.Field).expr;
        source.where << QStringLiteral("(%1 >= ? AND %1 <= ?)").arg(expr);
        // Lower before upper, as in the term above, and after the values the source brought with
        // it.
        source.values << item.Lower << item.Upper;
    }
}

QString whereClause(const QStringList &terms)
{
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QLatin1String(" AND "));
}

// The field order is the set's column order. The INSERT in AnalyzeTotalsQuery names no columns, so
// its SELECT list has to follow the same order.
TableDef totalsTable(AnalyzeSet set)
{
    TableDef table{TotalsTable, {}, {}};
    for (const AnalyzeColumn &c : AnalyzeColumns(set))
        table.fields.append({c.name, c.numeric ? FieldType::Number : FieldType::Text, c.numeric ? 0 : 10, {}, {}});
    return table;
}

} // namespace

AnalyzeQuery BuildAnalyzeQuery(const AnalyzeRequest &request)
{
    Source source = sourceOf(request);
    addConditions(request, source);
    AnalyzeQuery q;
    q.sql = QStringLiteral("SELECT ") + selectList(AnalyzeColumns(request.set)) + QStringLiteral(" FROM ")
        + source.from + whereClause(source.where);
    q.values = source.values;
    q.orderBy = source.key;
    // The key follows the chosen column to settle ties: sales sorted by OutPay descending are
    // ordered by S.OutPay DESC, S.Num.
    if (!request.sortField.isEmpty() && !IsAggregated(request.set))
        q.orderBy = columnOf(request.set, request.sortField).expr
            + (request.descending ? QStringLiteral(" DESC, ") : QStringLiteral(" ASC, ")) + source.key;
    return q;
}

AnalyzeQuery AnalyzeTotalsQuery(const AnalyzeRequest &request)
{
    // A month is the first seven characters of the day, "YYYY-MM".
    const bool monthly = request.set == AnalyzeSet::MonthlyTotals;
    const QString period = monthly ? QStringLiteral("SUBSTR(GDate, 1, 7)") : QStringLiteral("GDate");
    QString sql = QStringLiteral("INSERT INTO %1 SELECT %2, COALESCE(SUM(OutPay), 0), COALESCE(SUM(CashPay), 0), "
                                 "COALESCE(SUM(CardPay), 0), COALESCE(SUM(EtcPay), 0), COALESCE(SUM(UsePoint), 0) "
                                 "FROM InOut WHERE GDate >= ? AND GDate <= ?")
                      .arg(TotalsTable, period);
    // If the period's start is empty, a sale with a blank date passes the lower bound; this term
    // keeps it from forming a month of its own.
    if (monthly)
        sql += QStringLiteral(" AND GDate <> ''");
    sql += QStringLiteral(" GROUP BY ") + period;
    // The order stays empty because this statement is executed as it is, without ordered().
    return {sql, {}, {request.start, request.end}};
}

void PrepareAnalyzeRun(QSqlDatabase db, const AnalyzeRequest &request)
{
    // The old table goes first, for every set: creating it again would fail otherwise, and the
    // daily and monthly tables differ in their column names.
    EndAnalyzeRun(db);
    if (!IsAggregated(request.set))
        return;
    Exec(db, sql::CreateSessionTable(db, totalsTable(request.set)));
    const AnalyzeQuery fill = AnalyzeTotalsQuery(request);
    Exec(db, fill.sql, fill.values);
}

void EndAnalyzeRun(QSqlDatabase db)
{
    Exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + TotalsTable);
}

QSqlQuery OpenAnalyzeRows(QSqlDatabase db, const AnalyzeQuery &query)
{
    QSqlQuery q(db);
    // Has to be set before the statement is executed to take effect.
    q.setForwardOnly(true);
    if (!q.prepare(query.ordered()))
        throw StoreError(q.lastError());
    for (const QVariant &v : query.values)
        q.addBindValue(v);
    if (!q.exec())
        throw StoreError(q.lastError());
    return q;
}

AnalyzeTotal TotalAnalyzeColumn(QSqlDatabase db, AnalyzeSet set, const AnalyzeQuery &query, const QString &field)
{
    const AnalyzeColumn &column = columnOf(set, field);
    if (!column.numeric)
        throw InputRefused(QStringLiteral("숫자 항목만 합계를 낼 수 있습니다."));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The sum uses the quoted result name, since the outer query sees only the subquery's columns
    // and not S or G.
    if (!q.prepare(QStringLiteral("SELECT COALESCE(SUM(%1), 0), COUNT(*) FROM (%2) t")
                       .arg(quoted(column.name), query.sql)))
        throw StoreError(q.lastError());
    for (const QVariant &v : query.values)
        q.addBindValue(v);
    // An aggregate without GROUP BY returns one row even for an empty run, so a missing row is
    // treated as a failure.
    if (!q.exec() || !q.next())
        throw StoreError(q.lastError());
    return {q.value(0).toDouble(), q.value(1).toLongLong()};
}

AnalyzeQuery DmLabelQuery(const AnalyzeRequest &request)
{
    if (!ListsCustomers(request.set))
        throw InputRefused(QStringLiteral("고객 자료에서만 DM 라벨을 출력할 수 있습니다."));
    AnalyzeQuery q;
    if (request.set != AnalyzeSet::Sales) {
        q = BuildAnalyzeQuery(request);
        // The customer register without conditions has no WHERE yet, while the receivables already
        // have one. The new term stands last, so its value is appended last.
        q.sql += (q.sql.contains(QLatin1String(" WHERE ")) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE "))
            + QStringLiteral("Dmyn = ?");
        q.values << MailAllowed;
        return q;
    }
    // A customer with several sales in the run: one label, from the
    // customer's record, when any of those sales meets the conditions. The
    // sales' terms join to the customer of the outer query.
    Source sales = sourceOf(request);
    addConditions(request, sales);
    q.sql = QStringLiteral("SELECT G.Gono AS \"gono\", G.Dmyn AS \"dmyn\", G.Juso1 AS \"Juso1\", G.Juso2 AS "
                           "\"Juso2\", G.gName AS \"gname\", G.Zipcode AS \"zipcode\" FROM Gomast G "
                           "WHERE G.Dmyn = ? AND EXISTS (SELECT 1 FROM InOut S")
        + whereClause(sales.where) + QLatin1Char(')');
    // Here the mailing term comes before the subquery, so its value goes in front of the sales'
    // values.
    q.values = QVariantList{MailAllowed} + sales.values;
    q.orderBy = QStringLiteral("G.Gono, G.Num");
    return q;
}

QString AnalyzePrintTitle(const AnalyzeRequest &request)
{
    // The customer register alone is printed without the period: the
    // receivables carry it too, as the day the list was drawn up for.
    const QString text = AnalyzeSetText(request.set);
    // A sales run gives, for example, "기간 거래 현황[2024-01-01~2024-01-31]".
    return request.set == AnalyzeSet::Customers
        ? text
        : text + QLatin1Char('[') + request.start + QLatin1Char('~') + request.end + QLatin1Char(']');
}

} // namespace kivotra
