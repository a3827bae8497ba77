#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace kivotra {

// The postal-code directory (table Zipcode): the rows the register window
// keeps by hand and the customer form looks town names up in.

// The fields of a directory row in the entry form's order: province, district,
// town, village, lot numbers, island, bulk receiver, postal code.
const QStringList &PostalCodeFields();

// The register window's order: by town, equal towns in the order they came.
const QStringList &PostalCodeOrder();

// The stored row as field values; throws StoreError when it is gone.
QVariantMap LoadPostalCode(QSqlDatabase db, qint64 num);
// Stores the row (values of PostalCodeFields, each cut to its field size),
// appending it when num is 0; gives its Num. Throws StoreError.
qint64 SavePostalCode(QSqlDatabase db, qint64 num, const QVariantMap &values);
// Throws StoreError.
void DeletePostalCode(QSqlDatabase db, qint64 num);

// The row the town search moves to: the first in town order whose town is at
// or after the text, or the last row when every town sorts before it; none
// for an empty directory.
std::optional<qint64> NearestPostalCode(QSqlDatabase db, const QString &town);

} // namespace kivotra
