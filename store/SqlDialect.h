#pragma once

#include "store/Schema.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace kivotra::sql {

// The SQL that differs between store engines lives here; everything else is
// the SQL that SQLite and PostgreSQL share. A shop with one counter keeps an
// SQLite file; several counters share a PostgreSQL server.
//
// PostgreSQL folds unquoted names to lower case, so on a server every table
// and column is created with its lower-case name: the unquoted names the
// program's SQL writes reach them unchanged, and Name() quotes them for the
// places that must (the table "User" is a reserved word there).

enum class Engine { SQLite, PostgreSQL };
Engine EngineOf(const QSqlDatabase &db);
inline bool IsServer(const QSqlDatabase &db)
{
    return EngineOf(db) == Engine::PostgreSQL;
}

// A table or column name, quoted as the store created it.
QString Name(const QSqlDatabase &db, const QString &name);

// Statements run on a server in the transaction that makes its tables, before
// it looks for them (a lock against another counter starting, the
// case-insensitive collation); none on SQLite.
QStringList PrepareStore(const QSqlDatabase &db);
QString CreateTable(const QSqlDatabase &db, const TableDef &table);
// A table of this connection alone, gone when the connection closes: scratch
// results of one counter that another counter must never see.
QString CreateSessionTable(const QSqlDatabase &db, const TableDef &table);
QString CreateIndex(const QSqlDatabase &db, const TableDef &table, const IndexDef &index);
// The column type of a field, as used in CREATE and ALTER TABLE.
QString ColumnType(const QSqlDatabase &db, const TableDef &table, const FieldDef &field);

// Names of the tables and indexes present in the store.
QString ListTables(const QSqlDatabase &db);
QString ListIndexes(const QSqlDatabase &db);
// Name and declared type (with its size, "VARCHAR(10)") of each column of the
// table bound as the one parameter, in any case.
QString ListColumns(const QSqlDatabase &db);

// The one-row table holding the layout version the store has reached.
QString CreateLayoutTable();

// An appended row's Num: the clause that makes the INSERT give it back as its
// one result row on engines where the driver does not report it (empty
// elsewhere, where QSqlQuery::lastInsertId has it).
QString ReturningNum(const QSqlDatabase &db);

// An INSERT giving back its Num (ReturningNum) and a statement to run after
// it, as one statement where the engine runs both at once: on a server one
// round trip instead of two. Its one result row holds the new Num; the
// values are the INSERT's, then the other's. Empty where they run one by one.
QString WithAppended(const QSqlDatabase &db, const QString &insert, const QString &following);

// After rows were written with their own Num: the numbering goes on after the
// highest one, and after the number bound as the one parameter of each
// statement (the last one a copied store had handed out).
QStringList ContinueNumbering(const QSqlDatabase &db, const QString &table);

// Whether a text column can be widened in place by ALTER TABLE, and the
// statement; SQLite cannot, and rebuilds the table (TParadoxChange).
bool WidensInPlace(const QSqlDatabase &db);
QString WidenColumn(const QSqlDatabase &db, const TableDef &table, const FieldDef &field, int size);

// SQLite-only catalogue used by that rebuild: a table's own definition and
// those of its indexes, rows of (kind, SQL), the kind "table" for the table,
// one parameter, the table's name in any case; the last row number an
// auto-increment table has handed out (one parameter, the table), and
// setting it (the number, then the table).
QString TableDefinitions();
QString LastRowNumber();
QString SetLastRowNumber();

// A query whose rows are read one by one while the same connection runs
// other statements: forward-only where the engine allows that (SQLite), and
// read whole where a forward-only result holds the connection until its last
// row (the server's driver streams it).
void ReadBesideOtherStatements(QSqlQuery &query, const QSqlDatabase &db);

// A column's text for string functions (replace, substring searches), which
// a server cannot run under the case-insensitive collation.
QString PlainText(const QSqlDatabase &db, const QString &column);

// "column LIKE ?", matching as SQLite's LIKE does on every engine: ASCII
// letters in any case, no escape character.
QString Like(const QSqlDatabase &db, const QString &column);
// A condition true when the column holds only the digits 0 to 9 (or nothing).
QString OnlyDigits(const QSqlDatabase &db, const QString &column);

// Locking for several counters on one store. A business operation reads what
// it is about to change, so it must hold the lock from its first read: on the
// embedded file the whole store is locked for writing when the transaction
// begins (no other writer can slip in between read and write); on a server,
// where writers run side by side, the rows read and the tables numbered from
// are locked as the operation reaches them.

// Opens a write transaction.
QString BeginWrite(const QSqlDatabase &db);
// Appended to a SELECT of rows about to be changed: keeps them from other
// writers until commit. Empty where BeginWrite locks everything already.
QString LockedRows(const QSqlDatabase &db);
// The same for the rows of one table of a join, by its name or alias.
QString LockedRowsOf(const QSqlDatabase &db, const QString &table);
// Keeps other writers from adding or changing rows of the table until commit,
// for operations that take a new number or a total over the whole table.
// Empty where BeginWrite locks everything already.
QString LockTable(const QSqlDatabase &db, const QString &table);

} // namespace kivotra::sql
