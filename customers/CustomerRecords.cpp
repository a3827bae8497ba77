/*
 * Looks up, numbers, changes and deletes customer rows in Gomast, together with the sales rows in
 * InOut that belong to them. Callers mostly hold the row key Num, while the history is tied to a
 * customer by the number Gono, so deleting and renumbering first lock the customer row and then
 * work on InOut by Gono. AdjustCustomerTotals opens no transaction of its own: ChangeCustomerTotal
 * and DeleteSale wrap it in theirs. In those that open a Transaction, leaving before commit, by a
 * throw or an early return, means that nothing is stored.
 */
#include "customers/CustomerRecords.h"

#include "store/Records.h"
#include "store/Schema.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "text/PhoneNumbers.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace kivotra {

QString CutCardNumber(const QString &collected, int start, int count)
{
    // A count below 1 has to be stopped here, because mid() takes a negative count as "everything
    // to the end".
    if (start < 1 || start > collected.size() || count < 1)
        return {};
    // start counts from 1 and mid() from 0. With "1234567", start 3 and count 4 give "3456"; start
    // 6 and count 4 run past the end and give "67".
    return collected.mid(start - 1, count);
}

std::optional<qint64> FindCustomerByGono(QSqlDatabase db, const QString &gono)
{
    // Should several rows carry the same number, the lowest Num wins, so repeated look-ups give
    // the same customer.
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
    // MAX over no matching rows still returns one row, holding NULL, which reads as 0; the first
    // customer therefore gets number 1.
    const qint64 next = (q.next() ? q.value(0).toLongLong() : 0) + 1;
    if (width < 1 || width > 15)
        return QString::number(next);
    // The width is a minimum: with width 4, a highest number of 41 gives "0042" and 9999 gives
    // "10000".
    return QStringLiteral("%1").arg(next, width, 10, QLatin1Char('0'));
}

QVariantMap NewCustomerValues(const QString &gono, const QString &name, const QDate &today)
{
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    // Incount starts at 1 while the other totals start at 0, and both dates start on the same day.
    // The totals are given as numbers so that the new row doesn't hold NULL in them.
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

namespace {

// The customer row, locked against other counters until commit, with the
// number its history is kept under. Every operation on a customer and its
// history locks the customer first, so two of them never wait on each other
// in opposite order.
std::optional<QString> lockCustomer(QSqlDatabase db, const QString &where, const QVariant &key)
{
    // The condition becomes part of the SQL text as it stands, so it must be fixed text with
    // exactly one placeholder; the value to compare travels separately in key.
    QSqlQuery q =
        Exec(db, QStringLiteral("SELECT Gono FROM Gomast WHERE %1").arg(where) + sql::LockedRows(db), {key});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

} // namespace

QString LockCustomer(QSqlDatabase db, qint64 customerNum)
{
    const std::optional<QString> gono = lockCustomer(db, QStringLiteral("Num = ?"), customerNum);
    if (!gono)
        throw InputRefused(CustomerGoneMessage);
    return *gono;
}

void AdjustCustomerTotals(QSqlDatabase db, qint64 customerNum, const QHash<QString, double> &changes)
{
    QStringList sets;
    QVariantList values;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // Field names can't be bound as values and go into the statement text, so a name outside
        // the list is refused before any SQL runs.
        if (!CustomerTotalFields.contains(it.key()))
            throw StoreError(QStringLiteral("Not a customer total: %1").arg(it.key()));
        // NULL plus a number is NULL in SQL; COALESCE makes an empty total count as 0, so adding
        // 5000 to it stores 5000.
        sets << QStringLiteral("%1 = COALESCE(%1, 0) + ?").arg(sql::Name(db, it.key()));
        values << it.value();
    }
    // Without changes the SET list would be empty and the statement invalid. This return comes
    // before the row is touched, so a missing customer isn't noticed here.
    if (sets.isEmpty())
        return;
    // Values are bound by position: the amounts in the order the loop built the SET list, then the
    // key for the WHERE at the end.
    values << customerNum;
    QSqlQuery q =
        Exec(db, QStringLiteral("UPDATE Gomast SET %1 WHERE Num = ?").arg(sets.join(QLatin1String(", "))), values);
    if (q.numRowsAffected() != 1)
        throw InputRefused(CustomerGoneMessage);
}

void ChangeCustomerTotal(QSqlDatabase db, qint64 customerNum, const QString &field, double shown, double typed)
{
    Transaction tx(db);
    // Shown 10000 and typed 12000 adds 2000; if a sale has raised the stored total to 15000
    // meanwhile, the result is 17000.
    AdjustCustomerTotals(db, customerNum, {{field, typed - shown}});
    tx.commit();
}

void DeleteCustomer(QSqlDatabase db, qint64 customerNum)
{
    Transaction tx(db);
    // The history is found by Gono, so the number has to be read before the customer row is
    // deleted.
    const QString gono = LockCustomer(db, customerNum);
    Exec(db, QStringLiteral("DELETE FROM InOut WHERE Gono = ?"), {gono});
    Exec(db, QStringLiteral("DELETE FROM Gomast WHERE Num = ?"), {customerNum});
    tx.commit();
}

void DeleteSale(QSqlDatabase db, qint64 customerNum, qint64 saleNum)
{
    Transaction tx(db);
    const QString gono = LockCustomer(db, customerNum);
    // Asking for Gono as well as Num refuses a sale that belongs to another customer.
    QSqlQuery sale = Exec(db,
                          QStringLiteral("SELECT OutPay, bPoint, Mipay FROM InOut WHERE Num = ? AND Gono = ?")
                              + sql::LockedRows(db),
                          {saleNum, gono});
    if (!sale.next())
        throw InputRefused(SaleGoneMessage);
    // The amounts are negated so that adding them takes the sale out again: an OutPay of 30000
    // changes Outpay by -30000. An amount stored as NULL reads as 0 and changes nothing.
    const QHash<QString, double> taken = {{QStringLiteral("Outpay"), -sale.value(0).toDouble()},
                                          {QStringLiteral("BonusJanPay"), -sale.value(1).toDouble()},
                                          {QStringLiteral("MiPay"), -sale.value(2).toDouble()}};
    // The amounts are already copied into taken, so the SELECT can be closed before its row is
    // deleted.
    sale.finish();
    Exec(db, QStringLiteral("DELETE FROM InOut WHERE Num = ?"), {saleNum});
    AdjustCustomerTotals(db, customerNum, taken);
    tx.commit();
}

std::optional<QString> RenumberCustomer(QSqlDatabase db, const QString &oldGono, const QString &newGono)
{
    // Cutting comes before the check for a taken number too, since a long number may be free while
    // its cut form is in use.
    const QString stored = FitToField(QStringLiteral("Gomast"), QStringLiteral("Gono"), newGono);
    Transaction tx(db);
    if (!lockCustomer(db, QStringLiteral("Gono = ?"), oldGono))
        throw InputRefused(CustomerGoneMessage);
    // No other counter may take the new number between the check and the
    // move. Locked after the customer, as a sale does, so that a sale to the
    // same customer and this never wait on each other.
    tx.lockTable(QStringLiteral("Gomast"));
    // Nothing has been written yet at this point, so returning without a commit leaves both tables
    // as they were.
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
        // An invalid split leaves the text as read. The parts are joined without separators and
        // formatted afresh, with the area code passed for home numbers and an empty one for
        // mobiles.
        if (home.valid)
            tel = FormatPhoneNumber(areaCode, home.area + home.middle + home.last);
        const PhoneParts mobile = SplitPhoneNumber(hp);
        if (mobile.valid)
            hp = FormatPhoneNumber(QString(), mobile.area + mobile.middle + mobile.last);
        // One valid number is enough to write the row, and the other column then goes back with
        // the text it had. Rows with neither are left alone.
        if (home.valid || mobile.valid) {
            update.bindValue(0, FitToField(QStringLiteral("Gomast"), QStringLiteral("Tel1"), tel));
            update.bindValue(1, FitToField(QStringLiteral("Gomast"), QStringLiteral("HP"), hp));
            update.bindValue(2, rows.value(0));
            if (!update.exec())
                throw StoreError(update.lastError());
        }
        // Counts rows that needed no rewriting too, so that done reaches total at the last row.
        if (progress)
            progress(++done, total);
    }
    tx.commit();
}

} // namespace kivotra
