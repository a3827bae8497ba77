#include "store/StoreModel.h"

#include "store/CreateDB.h"
#include "store/SqlDialect.h"
#include "store/StoreConnection.h"
#include "text/NumberFormat.h"

#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace kivotra {

namespace {
constexpr int KeptPages = 8;
} // namespace

StoreModel::StoreModel(const QString &table, QObject *parent) : QAbstractTableModel(parent), m_table(table)
{}

bool StoreModel::selectTable(const QString &where, const QVariantList &values, const QStringList &orderBy)
{
    m_where = where;
    m_order = orderBy;
    m_baseSql =
        QStringLiteral("SELECT * FROM %1%2")
            .arg(sql::Name(Store(), m_table), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    m_orderSql = orderBy.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderBy.join(QLatin1String(", "));
    m_values = values;
    return run();
}

bool StoreModel::select(const QString &sql, const QVariantList &values)
{
    m_where.clear();
    m_order.clear();
    m_baseSql = QStringLiteral("SELECT * FROM (%1) AS selection").arg(sql);
    m_orderSql.clear();
    m_values = values;
    return run();
}

bool StoreModel::selectOrdered(const QString &sql, const QVariantList &values, const QString &orderBy)
{
    m_where.clear();
    m_order.clear();
    m_baseSql = sql;
    m_orderSql = QStringLiteral(" ORDER BY ") + orderBy;
    m_values = values;
    return run();
}

bool StoreModel::refresh()
{
    return m_baseSql.isEmpty() || run();
}

void StoreModel::clear()
{
    beginResetModel();
    m_baseSql.clear();
    m_rows = 0;
    m_record = QSqlRecord();
    m_fields.clear();
    m_pages.clear();
    m_recent.clear();
    endResetModel();
}

bool StoreModel::run()
{
    // Rows are only read here: a connection found lost is reopened and the
    // rows read again at once, so a grid never shows empty for it.
    try {
        ReopenIfLost(Store());
        if (runOnce())
            return true;
        if (!LostConnectionText(Store()))
            return false;
        ReopenIfLost(Store());
        return runOnce();
    } catch (const StoreError &e) {
        m_error = QSqlError(e.message(), {}, QSqlError::ConnectionError);
        return false;
    }
}

bool StoreModel::runOnce()
{
    beginResetModel();
    m_pages.clear();
    m_recent.clear();
    m_rows = 0;
    m_error = QSqlError();

    QSqlQuery count(Store());
    // A statement the store refuses says why at prepare; binding to it would
    // only report a parameter count.
    const bool prepared = count.prepare(QStringLiteral("SELECT COUNT(*) FROM (%1) AS counted").arg(m_baseSql));
    for (const QVariant &v : m_values)
        count.addBindValue(v);
    if (!prepared || !count.exec() || !count.next()) {
        m_error = count.lastError();
        endResetModel();
        return false;
    }
    m_rows = count.value(0).toInt();
    count.finish();

    QSqlQuery shape(Store());
    shape.prepare(m_baseSql + m_orderSql + QStringLiteral(" LIMIT 0"));
    for (const QVariant &v : m_values)
        shape.addBindValue(v);
    if (!shape.exec()) {
        m_error = shape.lastError();
        m_rows = 0;
        endResetModel();
        return false;
    }
    m_record = shape.record();
    m_fields.clear();
    const TableDef *table = m_table.isEmpty() ? nullptr : FindTable(m_table);
    for (int i = 0; i < m_record.count(); ++i) {
        const FieldDef *field = table ? table->field(m_record.fieldName(i)) : nullptr;
        m_fields << field;
        // A server reports its columns in lower case; saved grid layouts and
        // the windows know them by the names the program gave them.
        if (field) {
            QSqlField named = m_record.field(i);
            named.setName(field->name);
            m_record.replace(i, named);
        }
    }
    endResetModel();
    return true;
}

QSqlQuery StoreModel::readAll() const
{
    QSqlQuery q(Store());
    // Reports read it row by row while the windows go on reading the store.
    sql::ReadBesideOtherStatements(q, Store());
    if (m_baseSql.isEmpty())
        return q;
    q.prepare(m_baseSql + m_orderSql);
    for (const QVariant &v : m_values)
        q.addBindValue(v);
    q.exec();
    return q;
}

const QList<QSqlRecord> *StoreModel::page(int number) const
{
    if (auto it = m_pages.constFind(number); it != m_pages.constEnd()) {
        m_recent.removeOne(number);
        m_recent.append(number);
        return &it.value();
    }
    QSqlQuery q(Store());
    q.setForwardOnly(true);
    q.prepare(m_baseSql + m_orderSql + QStringLiteral(" LIMIT ? OFFSET ?"));
    for (const QVariant &v : m_values)
        q.addBindValue(v);
    q.addBindValue(PageSize);
    q.addBindValue(number * PageSize);
    QList<QSqlRecord> rows;
    if (q.exec())
        while (q.next())
            rows.append(q.record());
    return keepPage(number, std::move(rows));
}

const QList<QSqlRecord> *StoreModel::keepPage(int number, QList<QSqlRecord> rows) const
{
    if (m_recent.size() >= KeptPages)
        m_pages.remove(m_recent.takeFirst());
    m_recent.append(number);
    return &m_pages.insert(number, std::move(rows)).value();
}

void StoreModel::readPageAround(int row, const QStringList &columns, bool descending,
                                const QVariantList &key) const
{
    const QString filter = m_where.isEmpty() ? QStringLiteral(" WHERE ")
                                             : QStringLiteral(" WHERE (") + m_where + QStringLiteral(") AND ");
    const QString tuple = QLatin1Char('(') + columns.join(QLatin1String(", ")) + QLatin1Char(')');
    const QString marks = QLatin1Char('(')
        + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", ")) + QLatin1Char(')');
    const auto order = [&](bool desc) {
        QStringList o;
        for (const QString &c : columns)
            o << (desc ? c + QStringLiteral(" DESC") : c);
        return QStringLiteral(" ORDER BY ") + o.join(QLatin1String(", "));
    };
    // Exactly count rows of the selection just before a key (in order), or
    // from it on (the key's own row included when asked); none when the
    // store gives fewer, so that the page is read by its offset instead.
    const auto read = [&](const QVariantList &from, bool before, bool including,
                          int count) -> std::optional<QList<QSqlRecord>> {
        const bool below = before != descending;
        const QString comparison = (below ? QStringLiteral(" <") : QStringLiteral(" >"))
            + (including ? QStringLiteral("= ") : QStringLiteral(" "));
        QSqlQuery q(Store());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT * FROM ") + sql::Name(Store(), m_table) + filter + tuple + comparison
                  + marks + order(before != descending) + QStringLiteral(" LIMIT ?"));
        for (const QVariant &v : m_values + from)
            q.addBindValue(v);
        q.addBindValue(count);
        QList<QSqlRecord> rows;
        if (!q.exec())
            return std::nullopt;
        while (q.next())
            rows.append(q.record());
        if (rows.size() != count)
            return std::nullopt;
        if (before)
            std::reverse(rows.begin(), rows.end());
        return rows;
    };
    const auto keyOf = [&](const QSqlRecord &record) {
        QVariantList values;
        for (const QString &c : columns)
            values << record.value(c);
        return values;
    };
    const auto rowsOfPage = [&](int number) { return qMin(PageSize, m_rows - number * PageSize); };

    const int number = row / PageSize;
    const int before = row - number * PageSize;
    QList<QSqlRecord> rows;
    if (auto cached = m_pages.constFind(number); cached != m_pages.constEnd()) {
        rows = cached.value();
    } else {
        const auto head = read(key, true, false, before);
        const auto tail = read(key, false, true, rowsOfPage(number) - before);
        if (!head || !tail)
            return;
        rows = *head + *tail;
        keepPage(number, rows);
    }
    // The view shows some rows around the record: a neighbouring page it
    // reaches is read on from this page's first or last row.
    constexpr int Margin = 64;
    if (before < Margin && number > 0 && !m_pages.contains(number - 1))
        if (const auto previous = read(keyOf(rows.first()), true, false, PageSize))
            keepPage(number - 1, *previous);
    const int next = number + 1;
    if (rowsOfPage(number) - before <= Margin && next * PageSize < m_rows && !m_pages.contains(next))
        if (const auto following = read(keyOf(rows.last()), false, false, rowsOfPage(next)))
            keepPage(next, *following);
}

int StoreModel::rowOfNum(qint64 num) const
{
    if (m_table.isEmpty() || m_order.isEmpty())
        return -1;
    // The order columns, with Num last to separate equal keys.
    QStringList columns;
    QList<bool> descending;
    for (const QString &o : m_order) {
        const bool desc = o.endsWith(QLatin1String(" DESC"));
        columns << (desc ? o.chopped(5) : o);
        descending << desc;
    }
    if (!columns.contains(QStringLiteral("Num"))) {
        columns << QStringLiteral("Num");
        descending << false;
    }
    // The record's keys, when it is in the selection at all.
    const QString filter = m_where.isEmpty() ? QString() : QLatin1Char('(') + m_where + QStringLiteral(") AND ");
    QSqlQuery key(Store());
    key.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3Num = ?")
                    .arg(columns.join(','), sql::Name(Store(), m_table), filter));
    for (const QVariant &v : m_values)
        key.addBindValue(v);
    key.addBindValue(num);
    if (!key.exec() || !key.next())
        return -1;

    // Rows before it: (k1 < v1) OR (k1 = v1 AND k2 < v2) OR ... The terms
    // are disjoint, so their counts add up; counted one by one, each is a
    // range of an index, which the OR of them all is not (a full scan of a
    // million rows).
    QStringList counts;
    QVariantList bound;
    for (int i = 0; i < columns.size(); ++i) {
        QStringList term;
        bound << m_values;
        for (int j = 0; j < i; ++j) {
            term << QStringLiteral("%1 = ?").arg(columns[j]);
            bound << key.value(j);
        }
        term << QStringLiteral("%1 %2 ?").arg(columns[i],
                                              descending[i] ? QStringLiteral(">") : QStringLiteral("<"));
        bound << key.value(i);
        counts << QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2%3)")
                      .arg(sql::Name(Store(), m_table), filter, term.join(QLatin1String(" AND ")));
    }
    QSqlQuery q(Store());
    q.prepare(QStringLiteral("SELECT ") + counts.join(QLatin1String(" + ")));
    for (const QVariant &v : bound)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return -1;
    const int row = q.value(0).toInt();
    if (row >= m_rows)
        return -1;
    // The view is about to show the record: its page is read from its key,
    // where reading it by offset would walk every row before it. Row values
    // compare in one direction and never match a missing value.
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i)
        values << key.value(i);
    if (std::all_of(descending.begin(), descending.end(), [&](bool d) { return d == descending.first(); })
        && std::none_of(values.begin(), values.end(), [](const QVariant &v) { return v.isNull(); }))
        readPageAround(row, columns, descending.first(), values);
    return row;
}

bool StoreModel::isHidden(int column) const
{
    const FieldDef *f = fieldAt(column);
    return f && f->hidden;
}

const FieldDef *StoreModel::fieldAt(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : nullptr;
}

QVariant StoreModel::value(int row, const QString &fieldName) const
{
    if (row < 0 || row >= m_rows)
        return {};
    const QList<QSqlRecord> *rows = page(row / PageSize);
    const int at = row % PageSize;
    return at < rows->size() ? rows->at(at).value(fieldName) : QVariant();
}

int StoreModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int StoreModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_record.count();
}

QVariant StoreModel::data(const QModelIndex &idx, int role) const
{
    if (!idx.isValid() || idx.row() >= m_rows)
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return {};
    const QList<QSqlRecord> *rows = page(idx.row() / PageSize);
    const int at = idx.row() % PageSize;
    if (at >= rows->size())
        return {};
    const QVariant v = rows->at(at).value(idx.column());
    const bool isNumber =
        v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
    if (role == Qt::TextAlignmentRole)
        return isNumber ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role == Qt::EditRole || v.isNull() || !isNumber)
        return v;
    const FieldDef *f = fieldAt(idx.column());
    const QString format = f ? f->displayFormat : m_numberFormat;
    return format.isEmpty() ? v : QVariant(FormatNumber(v.toDouble(), format));
}

QVariant StoreModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_record.count())
        return QAbstractTableModel::headerData(section, orientation, role);
    // The field behind a column, for layouts kept by field name.
    if (role == Qt::UserRole)
        return m_record.fieldName(section);
    if (role == Qt::DisplayRole) {
        const FieldDef *f = fieldAt(section);
        return f && !f->caption.isEmpty() ? f->caption : m_record.fieldName(section);
    }
    return {};
}

} // namespace kivotra
