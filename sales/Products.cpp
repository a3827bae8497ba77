/*
 * Reads and writes the product table and maps its nullable price to an optional. Writes run in a
 * transaction of their own that is committed before the caller's record is touched. Lookups by
 * name cut the text to the field size first, so a long name still matches its stored form.
 */
#include "sales/Products.h"

#include "store/Records.h"
#include "store/Schema.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace kivotra {

namespace {
const QString Table = QStringLiteral("Sangpum");

QVariant optionalNumber(const std::optional<double> &value)
{
    // A typed null, so that a missing price is stored as NULL and not as 0.
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}
} // namespace

// Where several products share the name, the lowest Num wins.
std::optional<qint64> FindProductByName(QSqlDatabase db, const QString &name)
{
    // The name column compares without letter case, so the index finds
    // "Latte" for "LATTE".
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Num FROM Sangpum WHERE SangPum = ? ORDER BY Num LIMIT 1"),
                       {FitToField(Table, QStringLiteral("SangPum"), name)});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

Product LoadProduct(QSqlDatabase db, qint64 num)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Num, SangPum, Pay FROM Sangpum WHERE Num = ?"), {num});
    if (!q.next())
        throw StoreError(QStringLiteral("상품 자료가 없습니다."));
    Product p;
    p.Num = q.value(0).toLongLong();
    p.SangPum = q.value(1).toString();
    if (!q.value(2).isNull())
        p.Pay = q.value(2).toDouble();
    return p;
}

void SaveProduct(QSqlDatabase db, Product &product)
{
    const QVariantMap values{{QStringLiteral("SangPum"), product.SangPum},
                             {QStringLiteral("Pay"), optionalNumber(product.Pay)}};
    Transaction tx(db);
    if (product.Num == 0) {
        // The number is handed over after the commit; if saving throws, the product keeps Num 0
        // and a retry appends it instead of updating a row that does not exist.
        const qint64 num = InsertRecord(db, Table, values);
        tx.commit();
        product.Num = num;
    } else {
        UpdateRecord(db, Table, product.Num, values);
        tx.commit();
    }
    // Brings the caller's copy in line with the name as stored.
    product.SangPum = FitToField(Table, QStringLiteral("SangPum"), product.SangPum);
}

void DeleteProduct(QSqlDatabase db, qint64 num)
{
    Transaction tx(db);
    Exec(db, QStringLiteral("DELETE FROM Sangpum WHERE Num = ?"), {num});
    tx.commit();
}

int NearestProductRow(QSqlDatabase db, const QString &text)
{
    // Names sort without letter case and empty names first, as in the grid;
    // the products before the text tell the row of the nearest one.
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT COUNT(*), "
                                      "SUM(CASE WHEN SangPum IS NULL OR SangPum < ? THEN 1 ELSE 0 END) "
                                      "FROM Sangpum"),
                       {text});
    if (!q.next())
        return -1;
    const int total = q.value(0).toInt();
    const int before = q.value(1).toInt();
    if (total == 0)
        return -1;
    // The count of names before the text is also the 0-based row of the first one not before it.
    // With A, C and E, "D" has 2 before it and gives row 2; "Z" has 3 and is held to the last row,
    // 2.
    return qMin(before, total - 1);
}

} // namespace kivotra
