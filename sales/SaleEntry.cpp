/*
 * Stores a sale together with everything that follows from it: the history row, the customer's
 * totals, points and level, and a product not seen before. The work is one transaction around a
 * locked customer row, so the figures read at its start still hold when they are written. The
 * sale's token covers a connection lost during the commit: the sale is looked up by it to tell
 * whether it was stored, and a retry that may repeat a stored sale checks it first. Other
 * functions here work out rates, points and levels and word the questions put to the operator.
 */
#include "sales/SaleEntry.h"

#include "customers/CustomerRecords.h"
#include "foundation/Clock.h"
#include "foundation/Logging.h"
#include "sales/Products.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/SqlDialect.h"
#include "store/StoreConnection.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "text/DateText.h"
#include "text/NumberFormat.h"

#include <QSqlQuery>
#include <QUuid>

namespace kivotra {

// The setup fields are named one step above the level they serve: normal customers use the Silver
// fields, silver ones the Gold fields and gold ones the VIP fields. They hold percentages, so 5
// becomes a rate of 0.05. Only the gold level is matched in any letter case; a level that matches
// none gets a default PointRates.
PointRates RatesForLevel(const ShopSetup &setup, const QString &level)
{
    if (level == LevelNormal)
        return {setup.CashSilver / 100, setup.CreditSilver / 100, setup.EtcSilver / 100};
    if (level == LevelSilver)
        return {setup.CashGold / 100, setup.CreditGold / 100, setup.EtcGold / 100};
    if (level.toUpper() == LevelGold)
        return {setup.CashVIP / 100, setup.CreditVIP / 100, setup.EtcVIP / 100};
    return {};
}

double SalePoints(const PointRates &rates, const PaymentSplit &payment)
{
    // Cash 10000 at 0.05 and card 5000 at 0.02 earn 600; with 200 points used the sale counts 400.
    // The unpaid part earns nothing, and the result is negative when more points are used than
    // earned.
    return payment.cash() * rates.cash + payment.card() * rates.card + payment.etc() * rates.etc
        - payment.usePoint();
}

QString LevelForTotal(const ShopSetup &setup, double outpay)
{
    // The higher threshold must be tested first, and reaching a threshold exactly is enough. With
    // GOLD 100 and VIP 500, a total of 499 is silver and 500 is gold.
    if (outpay >= setup.VIP)
        return LevelGold;
    if (outpay >= setup.GOLD)
        return LevelSilver;
    return LevelNormal;
}

QString NewSaleToken()
{
    // One token belongs to one sale: a retry must carry the same one, or the sale stored earlier
    // is not recognised.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString SaleFoundAfterLostConnectionMessage(const QString &server)
{
    return QStringLiteral("데이터 서버와의 연결이 저장 도중에 끊어졌지만, 다시 연결해 확인한 결과 "
                          "이 판매는 저장되어 있습니다.\r\r%1\r\r같은 판매를 다시 입력하지 마세요.")
        .arg(server);
}

namespace {

// The sale stored under the token, read back as its result; none when the
// store holds no such sale. The customer's sales by date are indexed.
std::optional<SaleResult> storedSale(QSqlDatabase db, const SaleInput &sale, const QString &day)
{
    // Customer, day and token must all match, so a retry with a changed date does not find the
    // earlier sale.
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT i.Num, i.bPoint, g.Gono, g.gName, g.BonusJanPay "
                                      "FROM InOut i JOIN Gomast g ON g.Gono = i.Gono "
                                      "WHERE g.Num = ? AND i.GDate = ? AND i.SaleToken = ?"),
                       {sale.customerNum, day, sale.token});
    if (!q.next())
        return std::nullopt;
    // The balance and the names are the customer's current ones, not those at the time of the
    // sale, and newLevel and productAdded are left as they start.
    SaleResult result;
    result.saleNum = q.value(0).toLongLong();
    result.points = q.value(1).toDouble();
    result.customerNum = sale.customerNum;
    result.gono = q.value(2).toString();
    result.customerName = q.value(3).toString();
    result.balance = q.value(4).toDouble();
    result.foundAfterLostConnection = true;
    return result;
}

SaleResult applyOnce(QSqlDatabase db, const SaleInput &sale, const QDate &date, const QString &day)
{
    const PaymentSplit &pay = sale.payment;

    Transaction tx(db);
    // Asked only for a sale that may be a repeat, which spares an ordinary sale the extra query.
    // Returning here skips the commit, but nothing has been written yet.
    if (sale.mayBeStored && !sale.token.isEmpty())
        if (std::optional<SaleResult> stored = storedSale(db, sale, day))
            return *stored;
    // One read, for a counter far from its server: the customer, locked
    // first (one deleted at another counter meanwhile is refused here,
    // before anything of the sale is written, and one renumbered meanwhile
    // has its history row under its new number), the shop's settings, and
    // whether the product is known (its name compares without letter case).
    QSqlQuery read = ExecReused(
        db,
        QStringLiteral("SELECT g.Gono AS sale_gono, g.gName AS sale_name, g.gLevel AS sale_level, "
                       "g.BonusJanPay AS sale_balance, g.Outpay AS sale_total, "
                       "(SELECT p.Num FROM Sangpum p WHERE p.SangPum = ? ORDER BY p.Num LIMIT 1) "
                       "AS sale_product, s.* FROM Gomast g "
                       "LEFT JOIN Setup s ON s.Num = (SELECT min(Num) FROM Setup) WHERE g.Num = ?")
            + sql::LockedRowsOf(db, QStringLiteral("g")),
        {FitToField(QStringLiteral("Sangpum"), QStringLiteral("SangPum"), sale.product), sale.customerNum});
    if (!read.next())
        throw InputRefused(CustomerGoneMessage);
    // The settings come from the s.* columns of the same row; the sale_ aliases keep the
    // customer's columns apart from them. The left join still returns the customer when Setup has
    // no row.
    const ShopSetup setup = ShopSetupFrom(read.record());
    SaleResult result;
    result.customerNum = sale.customerNum;
    result.gono = read.value(QStringLiteral("sale_gono")).toString();
    result.customerName = read.value(QStringLiteral("sale_name")).toString();
    const QString level = read.value(QStringLiteral("sale_level")).toString();
    const double balanceBefore = read.value(QStringLiteral("sale_balance")).toDouble();
    const double totalBefore = read.value(QStringLiteral("sale_total")).toDouble();
    const bool productKnown = !read.value(QStringLiteral("sale_product")).isNull();
    read.finish();

    // Uses the level held before this sale, so a level reached by this sale raises the points from
    // the next one on.
    result.points = SalePoints(RatesForLevel(setup, level), pay);
    // The level follows the sales total the sale makes, unless levels are
    // fixed or the customer is "VIP"; the row is locked, so the total read
    // above is the one the sale adds to.
    if (!setup.FixLevel && level != LevelVip)
        if (const QString reached = LevelForTotal(setup, totalBefore + pay.sale()); reached != level)
            result.newLevel = reached;

    // Only built here and run below, so that the customer's update can be sent along with it.
    // GDate is the date entered, while GTime is the current time even for a sale dated back.
    const Statement row =
        InsertStatement(db, QStringLiteral("InOut"),
                        {{QStringLiteral("Gono"), result.gono},
                         {QStringLiteral("GDate"), day},
                         {QStringLiteral("GWeek"), KoreanWeekdayName(date)},
                         {QStringLiteral("GTime"), Clock::now().toString(QStringLiteral("hh:mm"))},
                         {QStringLiteral("Sangpum"), sale.product},
                         {QStringLiteral("OutPay"), pay.sale()},
                         {QStringLiteral("CashPay"), pay.cash()},
                         {QStringLiteral("CardPay"), pay.card()},
                         {QStringLiteral("EtcPay"), pay.etc()},
                         {QStringLiteral("UsePoint"), pay.usePoint()},
                         {QStringLiteral("Mipay"), pay.miPay()},
                         {QStringLiteral("bPoint"), result.points},
                         {QStringLiteral("CardSa"), sale.cardCompany},
                         {QStringLiteral("Bigo"), sale.remark},
                         {QStringLiteral("SaleToken"),
                          sale.token.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : sale.token}});
    // A visit counts once a day: a second sale on the same day, or one dated
    // before the last visit, leaves the visits and the last visit alone.
    // Every SET expression reads the row as it was before the statement.
    const QString totals =
        QStringLiteral("UPDATE Gomast SET "
                       "Incount = COALESCE(Incount, 0) + CASE WHEN COALESCE(LastDate, '') < ? THEN 1 ELSE 0 END, "
                       "LastDate = CASE WHEN COALESCE(LastDate, '') < ? THEN ? ELSE LastDate END, "
                       "Outpay = COALESCE(Outpay, 0) + ?, BonusJanPay = COALESCE(BonusJanPay, 0) + ?, "
                       "MiPay = COALESCE(MiPay, 0) + ?, gLevel = ? WHERE Num = ?");
    // Must follow the order of the question marks in the statement, the day three times first. The
    // dates are compared as text, which works because ISO dates sort by time. Without a new level
    // the old one is written back.
    const QVariantList totalValues = {
        day, day, day, pay.sale(), result.points, pay.miPay(), result.newLevel.value_or(level), sale.customerNum};
    // An empty text means the two statements cannot be joined for this database, and they are then
    // run one after the other. Joined, the row's values come before the totals' values, as in the
    // SQL, and the result holds the number of the new sale.
    if (const QString both = sql::WithAppended(db, row.sql, totals); !both.isEmpty()) {
        QSqlQuery q = ExecReused(db, both, row.values + totalValues);
        if (!q.next())
            throw StoreError(QStringLiteral("판매를 저장하지 못했습니다."));
        result.saleNum = q.value(0).toLongLong();
        q.finish();
    } else {
        QSqlQuery q = ExecReused(db, row.sql, row.values);
        result.saleNum = q.lastInsertId().toLongLong();
        ExecReused(db, totals, totalValues);
    }

    // The table lock is taken only for an unknown product, so ordinary sales do not wait for each
    // other here.
    if (!productKnown) {
        // Looked up again under the lock: another counter may be adding the
        // same new product at this moment.
        tx.lockTable(QStringLiteral("Sangpum"));
        if (!FindProductByName(db, sale.product)) {
            // The sale amount becomes the new product's first price.
            InsertRecord(db, QStringLiteral("Sangpum"),
                         {{QStringLiteral("SangPum"), sale.product}, {QStringLiteral("Pay"), pay.sale()}});
            result.productAdded = true;
        }
    }
    // Computed instead of read again; the row has been locked since balanceBefore was read, so
    // 1000 before and 300 earned is the 1300 now stored.
    result.balance = balanceBefore + result.points;

    // Everything above becomes permanent together, and a throw before this point leaves the sale
    // uncommitted.
    tx.commit();
    return result;
}

} // namespace

SaleResult ApplySale(QSqlDatabase db, const SaleInput &sale)
{
    if (!IsDateText(sale.date))
        throw InputRefused(BadSaleDateMessage);
    const QDate date = QDate::fromString(sale.date.trimmed(), QLatin1String(IsoDateFormat));
    // The day is written in one form for the stored row and the later lookup, however the date was
    // typed, so the two compare equal.
    const QString day = FormatIsoDate(date);
    try {
        return applyOnce(db, sale, date, day);
    } catch (const CommitOutcomeUnknown &) {
        // Without a token the sale cannot be told from a similar one, so the outcome stays
        // unknown.
        if (sale.token.isEmpty())
            throw;
        std::optional<SaleResult> stored;
        // The lookup has three outcomes: the sale is found and returned as a success, it is absent
        // and the operator is told to save again, or the server is still away and the outcome
        // stays unknown.
        try {
            ReopenIfLost(db);
            stored = storedSale(db, sale, day);
        } catch (const StoreError &e) {
            throw CommitOutcomeUnknown(QStringLiteral("데이터 서버와의 연결이 저장 도중에 끊어져, 이 판매가 "
                                                      "저장되었는지 아직 알 수 없습니다.\r\r%1\r\r"
                                                      "서버가 돌아오면 다시 저장하세요. 저장되어 있던 판매는 "
                                                      "두 번 저장되지 않습니다.")
                                           .arg(e.message()));
        }
        if (stored) {
            qCWarning(lcStore).noquote() << "sale" << stored->saleNum << "was stored before the connection went";
            return *stored;
        }
        // A plain StoreError and not CommitOutcomeUnknown, because the lookup has shown that
        // nothing was stored.
        throw StoreError(QStringLiteral("데이터 서버와의 연결이 저장 도중에 끊어져 이 판매는 저장되지 "
                                        "않았습니다.\r\r%1\r\r다시 연결했습니다. 다시 저장하세요.")
                             .arg(ServerName(db)));
    }
}

// Only reports the excess, so that the operator can be asked; ApplySale does not repeat the check.
// With a balance of 500, using 500 gives none and using 501 gives 500.
std::optional<double> PointsAboveBalance(QSqlDatabase db, const SaleInput &sale)
{
    if (sale.payment.usePoint() <= 0)
        return std::nullopt;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT BonusJanPay FROM Gomast WHERE Num = ?"), {sale.customerNum});
    // A customer who is gone counts as having no points, so any points used are above the balance.
    const double balance = q.next() ? q.value(0).toDouble() : 0;
    if (sale.payment.usePoint() <= balance)
        return std::nullopt;
    return balance;
}

QString PointsAboveBalanceQuestion(double balance)
{
    return QStringLiteral("사용할 적립금이 적립금 잔액 %1점보다 많습니다.\r\r그대로 판매할까요?")
        .arg(FormatMoney(balance));
}

QString LevelChangedQuestion(const QString &customerName, const QString &newLevel)
{
    return customerName + QStringLiteral("님의 등급이 ") + newLevel
        + QStringLiteral("로 변경되었습니다.\r\r카드를 교체 할까요?");
}

} // namespace kivotra
