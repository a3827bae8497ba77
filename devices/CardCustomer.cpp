#include "devices/CardCustomer.h"

#include "customers/CustomerRecords.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

namespace kivotra {

namespace {

// firstCustomer reads these columns by position, so a change here needs the same change there. The
// trailing space lets a WHERE clause follow directly.
const QString CustomerColumns = QStringLiteral("SELECT Num, Gono, gName, IssueCnt, BonusJanPay FROM Gomast ");

std::optional<CardCustomer> firstCustomer(QSqlQuery q)
{
    if (!q.next())
        return std::nullopt;
    return CardCustomer{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                        q.value(4).toDouble()};
}

} // namespace

std::optional<CardCustomer> FindCardCustomer(QSqlDatabase db, const QString &gono)
{
    if (gono.isEmpty())
        return std::nullopt;
    return firstCustomer(
        Exec(db, CustomerColumns + QStringLiteral("WHERE Gono = ? ORDER BY Num LIMIT 1"), {gono}));
}

std::optional<CardCustomer> LoadCardCustomer(QSqlDatabase db, qint64 num)
{
    return firstCustomer(Exec(db, CustomerColumns + QStringLiteral("WHERE Num = ?"), {num}));
}

int IncrementIssueCount(QSqlDatabase db, qint64 num)
{
    // Update and read share one transaction, so the count returned is the one stored by this call.
    // The throw for a missing customer leaves before the commit.
    Transaction transaction(db);
    // COALESCE is needed because NULL + 1 stays NULL in SQL; with it a customer without a count
    // gets 1.
    Exec(db, QStringLiteral("UPDATE Gomast SET IssueCnt = COALESCE(IssueCnt, 0) + 1 WHERE Num = ?"), {num});
    QSqlQuery q = Exec(db, QStringLiteral("SELECT IssueCnt FROM Gomast WHERE Num = ?"), {num});
    // Deleted at another counter since the sale: no card is issued to nobody.
    if (!q.next())
        throw StoreError(CustomerGoneMessage);
    const int count = q.value(0).toInt();
    // Ends the SELECT so that it is no longer active when the transaction commits.
    q.finish();
    transaction.commit();
    return count;
}

std::optional<CardSale> LoadCardSale(QSqlDatabase db, qint64 saleNum)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT GDate, OutPay, bPoint FROM InOut WHERE Num = ?"), {saleNum});
    if (!q.next())
        return std::nullopt;
    return CardSale{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()};
}

} // namespace kivotra
