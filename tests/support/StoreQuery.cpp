#include "support/StoreQuery.h"

#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace kivotra::test {

QVariant scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = Exec(Store(), sql, values);
    return q.next() ? q.value(0) : QVariant();
}

QVariantList firstRow(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = Exec(Store(), sql, values);
    QVariantList row;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
    return row;
}

QStringList texts(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = Exec(Store(), sql, values);
    QStringList all;
    while (q.next())
        all << q.value(0).toString();
    return all;
}

void RefuseWrites(const QString &table, const QString &event, const QString &condition, const QString &message)
{
    QSqlDatabase db = Store();
    // The name comes from the table alone, refuse_gomast for Gomast, so one store takes one
    // refusal per table.
    const QString name = QStringLiteral("refuse_") + table.toLower();
    // SQLite raises the error inside the trigger itself; RAISE(ABORT) undoes the statement and
    // leaves an open transaction in place.
    if (!sql::IsServer(db)) {
        Exec(db,
             QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                 .arg(name, event, table, condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition,
                      message));
        return;
    }
    // PostgreSQL triggers call a function, which must exist before the trigger naming it.
    Exec(db,
         QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION '%2'; END $$")
             .arg(name, message));
    Exec(db,
         QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE FUNCTION %1()")
             .arg(name, event, sql::Name(db, table),
                  condition.isEmpty() ? QString() : QStringLiteral("WHEN (") + condition + QLatin1Char(')')));
}

} // namespace kivotra::test
