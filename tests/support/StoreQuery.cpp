#include "support/StoreQuery.h"

#include "foundation/CreateDB.h"
#include "foundation/Records.h"

#include <QSqlQuery>

namespace kivotra::test {

QVariant scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = Exec(Store(), sql, values);
    return q.next() ? q.value(0) : QVariant();
}

QStringList texts(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = Exec(Store(), sql, values);
    QStringList all;
    while (q.next())
        all << q.value(0).toString();
    return all;
}

} // namespace kivotra::test
