#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace kivotra {

// Appends many rows to one table inside the caller's transaction, as fast
// as the engine allows: an SQLite file through SQLite's own prepared
// statement (Qt's binding costs more than the insert itself), a server
// through a prepared query. Values are stored as they are given (texts are
// not cut: the caller fits them). Throws StoreError.
class BulkInsert {
public:
    BulkInsert(QSqlDatabase db, const QString &table, const QStringList &fields);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // A value of the next row: a null QVariant for NULL, a bool, an integer,
    // a number or a text.
    void bind(int field, const QVariant &value);
    // Appends the row bound and clears the values for the next.
    void exec();

private:
    sqlite3 *m_sqlite = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QSqlQuery m_query;
};

// The SQLite connection under the store's connection; nullptr on a server.
sqlite3 *SqliteHandleOf(const QSqlDatabase &db);

} // namespace kivotra
