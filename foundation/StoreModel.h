#pragma once

#include "foundation/Schema.h"

#include <QSqlQueryModel>
#include <QVariantList>

namespace kivotra {

// A read-only grid model over one table or an ad-hoc query. Rows are fetched
// as the view scrolls, never all at once. Columns of a table take their
// captions and number formats from the layout; an ad-hoc query can give every
// number column one format.
class StoreModel : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit StoreModel(const QString &table = {}, QObject *parent = nullptr);

    const QString &tableName() const { return m_table; }

    // Runs the query with bound values on the store connection; false and
    // lastError() on failure.
    bool select(const QString &sql, const QVariantList &values = {});
    // Runs the last query again (after a write).
    bool refresh();

    // Every number column of the result gets this format (ad-hoc queries).
    void setNumberFormat(const QString &format) { m_numberFormat = format; }

    bool isHidden(int column) const;
    int column(const QString &fieldName) const;
    // A value of a row by field name.
    QVariant value(int row, const QString &fieldName) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    void queryChange() override;

private:
    const FieldDef *fieldAt(int column) const;

    QString m_table;
    QString m_numberFormat;
    QString m_sql;
    QVariantList m_values;
    QList<const FieldDef *> m_fields; // per column; nullptr for a computed column
};

} // namespace kivotra
