/*
 * Loads, stores, deletes and looks up single rows of the Zipcode table by their Num.
 * PostalCodeFields supplies the column list for both loading and saving, so the SELECT and the
 * value map stay in step. Changes run inside a Transaction and count only once it is committed.
 */
#include "postal/PostalCodes.h"

#include "store/Records.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QSqlQuery>

namespace kivotra {

namespace {
const QString Table = QStringLiteral("Zipcode");
} // namespace

const QStringList &PostalCodeFields()
{
    static const QStringList fields = {QStringLiteral("Sido"),  QStringLiteral("Gugun"),  QStringLiteral("Dong"),
                                       QStringLiteral("Ri"),    QStringLiteral("Bunji"),  QStringLiteral("iland"),
                                       QStringLiteral("abulk"), QStringLiteral("Zipcode")};
    return fields;
}

const QStringList &PostalCodeOrder()
{
    static const QStringList order = {QStringLiteral("Dong"), QStringLiteral("Num")};
    return order;
}

QVariantMap LoadPostalCode(QSqlDatabase db, qint64 num)
{
    QSqlQuery q =
        Exec(db, QStringLiteral("SELECT %1 FROM Zipcode WHERE Num = ?").arg(PostalCodeFields().join(',')), {num});
    if (!q.next())
        throw StoreError(QStringLiteral("우편번호 자료가 없습니다."));
    QVariantMap values;
    // The columns were selected in the order of PostalCodeFields, so position i in the result
    // belongs to field i.
    for (int i = 0; i < PostalCodeFields().size(); ++i)
        values.insert(PostalCodeFields()[i], q.value(i).toString());
    return values;
}

qint64 SavePostalCode(QSqlDatabase db, qint64 num, const QVariantMap &values)
{
    QVariantMap row;
    // Every field is written: one absent from values becomes an empty text and overwrites what was
    // stored, and keys outside the list are ignored.
    for (const QString &field : PostalCodeFields())
        row.insert(field, values.value(field).toString());
    Transaction tx(db);
    if (num == 0)
        num = InsertRecord(db, Table, row);
    else
        UpdateRecord(db, Table, num, row);
    tx.commit();
    return num;
}

void DeletePostalCode(QSqlDatabase db, qint64 num)
{
    Transaction tx(db);
    Exec(db, QStringLiteral("DELETE FROM Zipcode WHERE Num = ?"), {num});
    tx.commit();
}

std::optional<qint64> NearestPostalCode(QSqlDatabase db, const QString &town)
{
    // Both ends are single steps along the town index.
    QSqlQuery at =
        Exec(db, QStringLiteral("SELECT Num FROM Zipcode WHERE Dong >= ? ORDER BY Dong, Num LIMIT 1"), {town});
    if (at.next())
        return at.value(0).toLongLong();
    // Reached when no town is at or after the text. With the towns 가 and 나 and the text 다 this
    // gives the 나 row, the one with the highest Num if there are several.
    QSqlQuery last = Exec(db, QStringLiteral("SELECT Num FROM Zipcode ORDER BY Dong DESC, Num DESC LIMIT 1"));
    if (last.next())
        return last.value(0).toLongLong();
    return std::nullopt;
}

} // namespace kivotra
