/*
 * Builds the SQLite statements for creating tables and indexes, reading the catalogue and opening
 * write transactions. The functions return text and run nothing; the caller executes it and binds
 * values where a question mark stands. Permanent and session tables share columnList, and through
 * it ColumnType, so a field is declared alike in both.
 */
#include "foundation/SqlDialect.h"

#include <QStringList>

namespace kivotra::sql {

QString ColumnType(const TableDef &table, const FieldDef &field)
{
    switch (field.type) {
    // AUTOINCREMENT keeps numbers of deleted rows from being reused and makes SQLite track the
    // last one in sqlite_sequence, which LastRowNumber reads.
    case FieldType::AutoInc: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Text: {
        // SQLite does not enforce this length; it stays in the declared type, where ListColumns
        // can read it back.
        QString type = QStringLiteral("VARCHAR(%1)").arg(field.size);
        if (table.isCaseInsensitive(field.name))
            type += QLatin1String(" COLLATE NOCASE");
        return type;
    }
    case FieldType::Number: return QStringLiteral("FLOAT");
    case FieldType::Integer: return QStringLiteral("INTEGER");
    case FieldType::Logical: return QStringLiteral("BOOLEAN");
    case FieldType::Memo: return QStringLiteral("TEXT");
    }
    return {};
}

namespace {
QString columnList(const TableDef &table)
{
    QStringList columns;
    for (const FieldDef &f : table.fields)
        columns << QStringLiteral("\"%1\" %2").arg(f.name, ColumnType(table, f));
    return columns.join(QLatin1String(", "));
}
} // namespace

QString CreateTable(const TableDef &table)
{
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table.name, columnList(table));
}

QString CreateSessionTable(const TableDef &table)
{
    return QStringLiteral("CREATE TEMPORARY TABLE \"%1\" (%2)").arg(table.name, columnList(table));
}

QString CreateIndex(const TableDef &table, const IndexDef &index)
{
    QStringList keys;
    for (const IndexField &k : index.fields)
        keys << QStringLiteral("\"%1\"%2").arg(k.name, k.descending ? QStringLiteral(" DESC") : QString());
    // SQLite index names share one namespace across the tables of a database, so the name is built
    // from the table as well as the index.
    return QStringLiteral("CREATE INDEX \"%1\" ON \"%2\" (%3)")
        .arg(StoreIndexName(table, index), table.name, keys.join(QLatin1String(", ")));
}

QString ListTables()
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'");
}

QString ListColumns()
{
    return QStringLiteral("SELECT name, type FROM pragma_table_info(?)");
}

QString CreateLayoutTable()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS kivotra_layout (Version INTEGER NOT NULL)");
}

QString ListIndexes()
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'");
}

QString TableDefinitions()
{
    // Indexes that SQLite makes by itself have a NULL sql and cannot be recreated from text, so
    // they are left out.
    return QStringLiteral(
        "SELECT type, sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL");
}

QString LastRowNumber()
{
    return QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?");
}

QString SetLastRowNumber()
{
    // Changes nothing when the table has no row in sqlite_sequence yet, which is so until its
    // first insert.
    return QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?");
}

QString BeginWrite()
{
    // Takes the write lock at once; a plain BEGIN would wait until the first write, after the rows
    // had been read.
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString LockedRows()
{
    return {};
}

QString LockTable(const QString &)
{
    return {};
}

} // namespace kivotra::sql
