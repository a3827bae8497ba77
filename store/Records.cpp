#include "store/Records.h"

#include "store/Schema.h"
#include "store/SqlDialect.h"
#include "store/StoreConnection.h"
#include "store/Transaction.h"

#include <QHash>
#include <QSqlDriver>
#include <QStringList>

namespace kivotra {

namespace {

// Field names come from the program, never from input; a name the layout does
// not know is a programming error that must not reach the store as SQL.
const FieldDef &knownField(const QString &table, const QString &field)
{
    const TableDef *t = FindTable(table);
    const FieldDef *f = t ? t->field(field) : nullptr;
    if (!f)
        throw StoreError(QStringLiteral("Unknown field %1.%2").arg(table, field));
    return *f;
}

QVariant fitted(const QString &table, const QString &field, const QVariant &value)
{
    if (knownField(table, field).type == FieldType::Text && value.typeId() == QMetaType::QString)
        return FitToField(table, field, value.toString());
    return value;
}

} // namespace

QSqlQuery Exec(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    // A server prepares queries and data changes only: a statement without
    // values (a CREATE, an ALTER) runs as it is.
    if (values.isEmpty()) {
        if (!q.exec(sql))
            throw StoreFailure(db, q.lastError());
        return q;
    }
    if (!q.prepare(sql))
        throw StoreFailure(db, q.lastError());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw StoreFailure(db, q.lastError());
    return q;
}

namespace {

// Prepared statements live as long as the server's session: they are kept
// with the session's handle and dropped when the connection has another.
struct Kept {
    const void *session = nullptr;
    QHash<QString, QSqlQuery> statements;
};

QHash<QString, Kept> &reusedStatements()
{
    static QHash<QString, Kept> kept;
    return kept;
}

const void *sessionOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    return handle.isValid() && handle.data() ? *static_cast<void *const *>(handle.data()) : nullptr;
}

} // namespace

QSqlQuery ExecReused(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    if (!sql::IsServer(db) || values.isEmpty())
        return Exec(db, sql, values);
    Kept &session = reusedStatements()[db.connectionName()];
    if (session.session != sessionOf(db)) {
        session.statements.clear();
        session.session = sessionOf(db);
    }
    QHash<QString, QSqlQuery> &kept = session.statements;
    auto it = kept.find(sql);
    if (it == kept.end()) {
        QSqlQuery q(db);
        if (!q.prepare(sql))
            throw StoreFailure(db, q.lastError());
        it = kept.insert(sql, q);
    }
    QSqlQuery &q = *it;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec()) {
        const QSqlError failed = q.lastError();
        kept.erase(it);
        // The tables were made anew or altered under the kept statement (a
        // restore or an upgrade at this or another counter): every kept
        // statement is stale, and the next try prepares them again.
        if (failed.nativeErrorCode() == QLatin1String("0A000")) {
            kept.clear();
            throw StoreError(
                QStringLiteral("데이터 저장소의 표가 바뀌었습니다(자료 복구나 새 버전). 다시 하세요."));
        }
        throw StoreFailure(db, failed);
    }
    return q;
}

void ForgetReusedStatements(const QString &connectionName)
{
    reusedStatements().remove(connectionName);
}

QSqlRecord SingleRecord(QSqlDatabase db, const QString &table)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT * FROM %1 ORDER BY Num LIMIT 1").arg(sql::Name(db, table)));
    return q.next() ? q.record() : QSqlRecord();
}

void SaveSingleRecord(QSqlDatabase db, const QString &table, qint64 &num, const QVariantMap &values)
{
    Transaction transaction(db);
    if (num == 0)
        num = InsertRecord(db, table, values);
    else
        UpdateRecord(db, table, num, values);
    transaction.commit();
}

Statement InsertStatement(QSqlDatabase db, const QString &table, const QVariantMap &values)
{
    QStringList names, marks;
    Statement statement;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << sql::Name(db, it.key());
        marks << QStringLiteral("?");
        statement.values << fitted(table, it.key(), it.value());
    }
    const TableDef *def = FindTable(table);
    const FieldDef *num = def ? def->field(QStringLiteral("Num")) : nullptr;
    const bool numbered = num && num->type == FieldType::AutoInc;
    statement.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(sql::Name(db, table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
        + (numbered ? sql::ReturningNum(db) : QString());
    return statement;
}

qint64 InsertRecord(QSqlDatabase db, const QString &table, const QVariantMap &values)
{
    const Statement insert = InsertStatement(db, table, values);
    QSqlQuery q = ExecReused(db, insert.sql, insert.values);
    if (!sql::ReturningNum(db).isEmpty() && q.next())
        return q.value(0).toLongLong();
    return q.lastInsertId().toLongLong();
}

void UpdateRecord(QSqlDatabase db, const QString &table, qint64 num, const QVariantMap &values)
{
    if (values.isEmpty())
        return;
    QStringList sets;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << sql::Name(db, it.key()) + QStringLiteral(" = ?");
        bound << fitted(table, it.key(), it.value());
    }
    bound << num;
    ExecReused(
        db,
        QStringLiteral("UPDATE %1 SET %2 WHERE Num = ?").arg(sql::Name(db, table), sets.join(QLatin1Char(','))),
        bound);
}

} // namespace kivotra
