#include "store/Records.h"

#include "store/Schema.h"
#include "store/SqlDialect.h"
#include "store/StoreConnection.h"
#include "store/Transaction.h"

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

qint64 InsertRecord(QSqlDatabase db, const QString &table, const QVariantMap &values)
{
    QStringList names, marks;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << sql::Name(db, it.key());
        marks << QStringLiteral("?");
        bound << fitted(table, it.key(), it.value());
    }
    const TableDef *def = FindTable(table);
    const FieldDef *num = def ? def->field(QStringLiteral("Num")) : nullptr;
    const bool numbered = num && num->type == FieldType::AutoInc;
    const QString statement =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(sql::Name(db, table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
        + (numbered ? sql::ReturningNum(db) : QString());
    QSqlQuery q = Exec(db, statement, bound);
    if (numbered && q.next())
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
    Exec(db,
         QStringLiteral("UPDATE %1 SET %2 WHERE Num = ?").arg(sql::Name(db, table), sets.join(QLatin1Char(','))),
         bound);
}

} // namespace kivotra
