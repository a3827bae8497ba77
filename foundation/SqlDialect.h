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

// Locking for several counters on one store. A business operation reads what
// it is about to change, so it must hold the lock from its first read: on the
// embedded file the whole store is locked for writing when the transaction
// begins (no other writer can slip in between read and write); on a server,
// where writers run side by side, the rows read and the tables numbered from
// are locked as the operation reaches them.

// Opens a write transaction.
QString BeginWrite();
// Appended to a SELECT of rows about to be changed: keeps them from other
// writers until commit. Empty where BeginWrite locks everything already.
QString LockedRows();
// Keeps other writers from adding or changing rows of the table until commit,
// for operations that take a new number or a total over the whole table.
// Empty where BeginWrite locks everything already.
QString LockTable(const QString &table);

} // namespace kivotra::sql
