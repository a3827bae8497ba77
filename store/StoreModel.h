#pragma once

#include "store/Schema.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

namespace kivotra {

// A read-only grid model over one table or an ad-hoc query. Rows are read a
// page at a time as the view asks for them and only a few pages are kept, so
// a million-row table opens and scrolls at once in bounded memory. Columns of
// a table take their captions and number formats from the layout; an ad-hoc
// query can give every number column one format.
class StoreModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PageSize = 256;

    explicit StoreModel(const QString &table = {}, QObject *parent = nullptr);

    const QString &tableName() const { return m_table; }

    // The table's rows matching where (may be empty), in the order of the
    // given columns (a descending one as "GDate DESC"). False and lastError()
    // on failure.
    bool selectTable(const QString &where, const QVariantList &values, const QStringList &orderBy);
    // Any SELECT, in its own order.
    bool select(const QString &sql, const QVariantList &values = {});
    // A SELECT without ORDER BY, paged in the given order (which should end
    // in a key unique per row, so that pages neither overlap nor skip).
    bool selectOrdered(const QString &sql, const QVariantList &values, const QString &orderBy);
    // Reads the current selection again (after a write).
    bool refresh();
    void clear();

    // The row of the table's record with this Num in the current selection,
    // counted in the store; -1 when it is not there. Only for selectTable.
    int rowOfNum(qint64 num) const;

    // Every row of the current selection in its order, read forward once
    // (exports, mailing lists): nothing is kept in memory. Not active when
    // nothing is selected or the query fails.
    QSqlQuery readAll() const;

    void setNumberFormat(const QString &format) { m_numberFormat = format; }

    QSqlError lastError() const { return m_error; }
    QSqlRecord record() const { return m_record; }
    bool isHidden(int column) const;
    int column(const QString &fieldName) const { return m_record.indexOf(fieldName); }
    QVariant value(int row, const QString &fieldName) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool run();
    bool runOnce(); // count, shape, first page
    const QList<QSqlRecord> *page(int number) const;
    const QList<QSqlRecord> *keepPage(int number, QList<QSqlRecord> rows) const;
    void readPageAround(int row, const QStringList &columns, bool descending, const QVariantList &key) const;
    const FieldDef *fieldAt(int column) const;

    QString m_table;
    QString m_numberFormat;
    QString m_baseSql;   // SELECT without paging
    QString m_orderSql;  // " ORDER BY ..." or empty
    QStringList m_order; // order columns of a table selection
    QString m_where;
    QVariantList m_values;
    int m_rows = 0;
    QSqlRecord m_record;
    QList<const FieldDef *> m_fields; // per column; nullptr for a computed column
    QSqlError m_error;
    mutable QHash<int, QList<QSqlRecord>> m_pages;
    mutable QList<int> m_recent; // page numbers, most recent last
};

} // namespace kivotra
