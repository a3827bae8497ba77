#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace kivotra {

// The shop's product list (table Sangpum): names with a sale price, offered
// by the sale window and kept in the product window.
struct Product {
    qint64 Num = 0;            // 0 for a product not stored yet
    QString SangPum;           // name, cut to its field size when stored
    std::optional<double> Pay; // price; none when left empty
};

// Num of a product with this name in any letter case (after the name is cut
// to its field size, as it would be stored).
std::optional<qint64> FindProductByName(QSqlDatabase db, const QString &name);

// The stored product; throws StoreError when it is gone.
Product LoadProduct(QSqlDatabase db, qint64 num);
// Stores the product, appending it when it has no Num yet. Throws StoreError.
void SaveProduct(QSqlDatabase db, Product &product);
// Throws StoreError.
void DeleteProduct(QSqlDatabase db, qint64 num);

// The row, in the list ordered by name, of the first product whose name is at
// or after the text (letter case ignored), or of the last product when every
// name is before it; -1 for an empty list.
int NearestProductRow(QSqlDatabase db, const QString &text);

// The product list's order, for the grids that show it.
inline const QStringList &ProductOrder()
{
    static const QStringList order = {QStringLiteral("SangPum"), QStringLiteral("Num")};
    return order;
}

} // namespace kivotra
