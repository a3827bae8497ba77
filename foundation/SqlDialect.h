#pragma once

#include "foundation/Schema.h"

#include <QString>

namespace kivotra::sql {

// The SQL that differs between store engines lives here; everything else is
// the SQL that SQLite and PostgreSQL share.

QString CreateTable(const TableDef &table);
// A table of this connection alone, gone when the connection closes: scratch
// results of one counter that another counter must never see.
QString CreateSessionTable(const TableDef &table);
QString CreateIndex(const TableDef &table, const IndexDef &index);
// The column type of a field, as used in CREATE and ALTER TABLE.
QString ColumnType(const TableDef &table, const FieldDef &field);

// Names of the tables and indexes present in the store.
QString ListTables();
QString ListIndexes();
// Name and declared type of each column of the table bound as the one parameter.
QString ListColumns();

// The one-row table holding the layout version the store has reached.
QString CreateLayoutTable();

// A table's own definition and those of its indexes: rows of (kind, SQL), the
// kind "table" for the table; one parameter, the table's name in any case.
QString TableDefinitions();
// The last row number an auto-increment table has handed out (one parameter,
// the table), and setting it (the number, then the table).
QString LastRowNumber();
QString SetLastRowNumber();

} // namespace kivotra::sql
