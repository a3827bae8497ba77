#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace kivotra {

// Writes of one record. Text values are cut to their field's declared size in
// code page 949 at a character boundary, as the stored layout promises.
// Throw StoreError on failure; run them inside a Transaction.

// Appends a record and returns its Num (0 for tables without one).
qint64 InsertRecord(QSqlDatabase db, const QString &table, const QVariantMap &values);

// The statement InsertRecord runs, with its bound values, for an operation
// that sends it together with another (sql::WithAppended).
struct Statement {
    QString sql;
    QVariantList values;
};
Statement InsertStatement(QSqlDatabase db, const QString &table, const QVariantMap &values);
// Updates the record with the given Num.
void UpdateRecord(QSqlDatabase db, const QString &table, qint64 num, const QVariantMap &values);

// Tables of one record (the shop's Setup, the business's User): the first
// record, empty when the table has none yet; and the store of it, appended
// when num is 0 (num then becomes its Num) and updated otherwise, in one
// transaction.
QSqlRecord SingleRecord(QSqlDatabase db, const QString &table);
void SaveSingleRecord(QSqlDatabase db, const QString &table, qint64 &num, const QVariantMap &values);

// Prepares and runs a statement with bound values; throws StoreError.
QSqlQuery Exec(QSqlDatabase db, const QString &sql, const QVariantList &values = {});

// The same for the statements of frequent operations: on a server the
// statement stays prepared on the connection for its next run, which then
// takes one round trip instead of three (prepare, run, release). The result
// is only good until the next ExecReused of the same text: read it at once.
QSqlQuery ExecReused(QSqlDatabase db, const QString &sql, const QVariantList &values);

// Lets go of the statements kept for a connection: before it closes, and
// when it was lost (the server forgot them with the session).
void ForgetReusedStatements(const QString &connectionName);

} // namespace kivotra
