#include "customers/CustomerRecords.h"

#include "foundation/PhoneNumbers.h"
#include "foundation/Records.h"
#include "foundation/Schema.h"
#include "foundation/SqlDialect.h"
#include "foundation/StoreError.h"
#include "foundation/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kivotra {

QString CutCardNumber(const QString &collected, int start, int count)
{
    if (start < 1 || start > collected.size() || count < 1)
        return {};
    return collected.mid(start - 1, count);
}

std::optional<qint64> FindCustomerByGono(QSqlDatabase db, const QString &gono)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Num FROM Gomast WHERE Gono = ? ORDER BY Num LIMIT 1"), {gono});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

bool CustomerNameExists(QSqlDatabase db, const QString &name)
{
    return Exec(db, QStringLiteral("SELECT 1 FROM Gomast WHERE gName = ? LIMIT 1"), {name}).next();
}

QString NextCustomerNumber(QSqlDatabase db, int width)
{
    // Counting from the highest whole number, not from the last number in
    // text order, keeps new numbers unique once they outgrow the width.
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT MAX(CAST(Gono AS BIGINT)) FROM Gomast WHERE Gono <> '' AND ")
                           + sql::OnlyDigits(db, QStringLiteral("Gono")));
    const qint64 next = (q.next() ? q.value(0).toLongLong() : 0) + 1;
    if (width < 1 || width > 15)
        return QString::number(next);
    return QStringLiteral("%1").arg(next, width, 10, QLatin1Char('0'));
}

QVariantMap NewCustomerValues(const QString &gono, const QString &name, const QDate &today)
{
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    return {{QStringLiteral("Gono"), gono},
            {QStringLiteral("gName"), name},
            {QStringLiteral("gLevel"), QStringLiteral("일반")},
            {QStringLiteral("Incount"), 1.0},
            {QStringLiteral("IssueCnt"), 0},
            {QStringLiteral("Outpay"), 0.0},
            {QStringLiteral("BonusJanPay"), 0.0},
            {QStringLiteral("MiPay"), 0.0},
            {QStringLiteral("FirstDate"), day},
            {QStringLiteral("LastDate"), day},
            {QStringLiteral("Dmyn"), QStringLiteral("허용")},
            {QStringLiteral("Nai"), 0}};
}

void DeleteCustomer(QSqlDatabase db, qint64 customerNum)
{
    Transaction tx(db);
    QSqlQuery q = Exec(db, QStringLiteral("SELECT Gono FROM Gomast WHERE Num = ?"), {customerNum});
    if (!q.next())
        throw StoreError(QStringLiteral("고객 자료가 없습니다."));
    const QString gono = q.value(0).toString();
    q.finish();
    Exec(db, QStringLiteral("DELETE FROM InOut WHERE Gono = ?"), {gono});
    Exec(db, QStringLiteral("DELETE FROM Gomast WHERE Num = ?"), {customerNum});
    tx.commit();
}

void DeleteSale(QSqlDatabase db, qint64 customerNum, qint64 saleNum)
{
    Transaction tx(db);
    QSqlQuery sale = Exec(db, QStringLiteral("SELECT OutPay, bPoint, Mipay FROM InOut WHERE Num = ?"), {saleNum});
    if (!sale.next())
        throw StoreError(QStringLiteral("거래 내역이 없습니다."));
    const QVariantList amounts = {sale.value(0).toDouble(), sale.value(1).toDouble(), sale.value(2).toDouble()};
    sale.finish();
    Exec(db,
         QStringLiteral("UPDATE Gomast SET Outpay = COALESCE(Outpay, 0) - ?, "
                        "BonusJanPay = COALESCE(BonusJanPay, 0) - ?, MiPay = COALESCE(MiPay, 0) - ? "
                        "WHERE Num = ?"),
         amounts + QVariantList{customerNum});
    Exec(db, QStringLiteral("DELETE FROM InOut WHERE Num = ?"), {saleNum});
    tx.commit();
}

std::optional<QString> RenumberCustomer(QSqlDatabase db, const QString &oldGono, const QString &newGono)
{
    const QString stored = FitToField(QStringLiteral("Gomast"), QStringLiteral("Gono"), newGono);
    Transaction tx(db);
    if (FindCustomerByGono(db, stored))
        return std::nullopt;
    Exec(db, QStringLiteral("UPDATE InOut SET Gono = ? WHERE Gono = ?"), {stored, oldGono});
    Exec(db, QStringLiteral("UPDATE Gomast SET Gono = ? WHERE Gono = ?"), {stored, oldGono});
    tx.commit();
    return stored;
}

void CleanPhoneNumbers(QSqlDatabase db, const QString &areaCode, const std::function<void(int, int)> &progress)
{
    Transaction tx(db);
    QSqlQuery count = Exec(db, QStringLiteral("SELECT COUNT(*) FROM Gomast"));
    const int total = count.next() ? count.value(0).toInt() : 0;
    count.finish();

    QSqlQuery rows = Exec(db, QStringLiteral("SELECT Num, Tel1, HP FROM Gomast ORDER BY Gono"));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE Gomast SET Tel1 = ?, HP = ? WHERE Num = ?"));
    int done = 0;
    while (rows.next()) {
        QString tel = rows.value(1).toString();
        QString hp = rows.value(2).toString();
        const PhoneParts home = SplitPhoneNumber(tel);
        if (home.valid)
            tel = FormatPhoneNumber(areaCode, home.area + home.middle + home.last);
        const PhoneParts mobile = SplitPhoneNumber(hp);
        if (mobile.valid)
            hp = FormatPhoneNumber(QString(), mobile.area + mobile.middle + mobile.last);
        if (home.valid || mobile.valid) {
            update.bindValue(0, FitToField(QStringLiteral("Gomast"), QStringLiteral("Tel1"), tel));
            update.bindValue(1, FitToField(QStringLiteral("Gomast"), QStringLiteral("HP"), hp));
            update.bindValue(2, rows.value(0));
            if (!update.exec())
                throw StoreError(update.lastError());
        }
        if (progress)
            progress(++done, total);
    }
    tx.commit();
}

} // namespace kivotra
