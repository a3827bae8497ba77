/*
 * Runs a query on the store connection and shows its rows with the layout's captions and number
 * formats. select() executes first and hands the query to the base model only on success; setting
 * it triggers queryChange(), which rebuilds the column-to-field list that data(), headerData() and
 * isHidden() rely on. The SQL and its values are kept so that refresh() can run them again.
 */
#include "foundation/StoreModel.h"

#include "foundation/CreateDB.h"
#include "foundation/NumberFormat.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kivotra {

StoreModel::StoreModel(const QString &table, QObject *parent) : QSqlQueryModel(parent), m_table(table) {}

bool StoreModel::select(const QString &sql, const QVariantList &values)
{
    // Kept even if the query then fails, so refresh() repeats the latest attempt.
    m_sql = sql;
    m_values = values;
    QSqlQuery q(Store());
    q.setForwardOnly(false);
    if (!q.prepare(sql)) {
        setLastError(q.lastError());
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        setLastError(q.lastError());
        return false;
    }
    setQuery(std::move(q));
    return !lastError().isValid();
}

bool StoreModel::refresh()
{
    // Before the first select() there is nothing to run, which counts as success.
    return m_sql.isEmpty() || select(m_sql, m_values);
}

void StoreModel::queryChange()
{
    m_fields.clear();
    const TableDef *table = m_table.isEmpty() ? nullptr : FindTable(m_table);
    const QSqlRecord rec = record();
    for (int i = 0; i < rec.count(); ++i)
        m_fields << (table ? table->field(rec.fieldName(i)) : nullptr);
}

const FieldDef *StoreModel::fieldAt(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column] : nullptr;
}

bool StoreModel::isHidden(int column) const
{
    const FieldDef *f = fieldAt(column);
    return f && f->hidden;
}

int StoreModel::column(const QString &fieldName) const
{
    return record().indexOf(fieldName);
}

QVariant StoreModel::value(int row, const QString &fieldName) const
{
    // EditRole bypasses the formatting in data(), so callers get the raw value; an unknown field
    // name gives an invalid QVariant.
    return QSqlQueryModel::data(index(row, column(fieldName)), Qt::EditRole);
}

QVariant StoreModel::data(const QModelIndex &idx, int role) const
{
    const QVariant v = QSqlQueryModel::data(idx, role);
    if (role != Qt::DisplayRole || v.isNull())
        return v;
    const bool isNumber = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
        || v.typeId() == QMetaType::Int;
    if (!isNumber)
        return v;
    const FieldDef *f = fieldAt(idx.column());
    // A layout field's own format wins, even when empty; m_numberFormat serves only columns
    // without a field.
    const QString format = f ? f->displayFormat : m_numberFormat;
    return format.isEmpty() ? v : QVariant(FormatNumber(v.toDouble(), format));
}

QVariant StoreModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const FieldDef *f = fieldAt(section);
        if (f && !f->caption.isEmpty())
            return f->caption;
    }
    return QSqlQueryModel::headerData(section, orientation, role);
}

} // namespace kivotra
