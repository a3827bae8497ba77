#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace kivotra::test {

// The first value of the first row a query on the open store gives; invalid
// when it gives no row. Throws StoreError on a bad statement.
QVariant scalar(const QString &sql, const QVariantList &values = {});

// The first value of every row, as text, in the query's order.
QStringList texts(const QString &sql, const QVariantList &values = {});

} // namespace kivotra::test
