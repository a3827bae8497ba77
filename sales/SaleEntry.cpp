#include "sales/SaleEntry.h"

#include "customers/CustomerRecords.h"
#include "foundation/Clock.h"
#include "sales/Products.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "text/DateText.h"
#include "text/NumberFormat.h"

#include <QSqlQuery>

namespace kivotra {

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
    return payment.cash() * rates.cash + payment.card() * rates.card + payment.etc() * rates.etc
        - payment.usePoint();
}

QString LevelForTotal(const ShopSetup &setup, double outpay)
{
    if (outpay >= setup.VIP)
        return LevelGold;
    if (outpay >= setup.GOLD)
        return LevelSilver;
    return LevelNormal;
}

std::optional<QString> RecalcLevel(QSqlDatabase db, qint64 customerNum, const ShopSetup &setup)
{
    if (setup.FixLevel)
        return std::nullopt;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT gLevel, Outpay FROM Gomast WHERE Num = ?"), {customerNum});
    if (!q.next())
        return std::nullopt;
    const QString level = q.value(0).toString();
    const double total = q.value(1).toDouble();
    q.finish();
    if (level == LevelVip)
        return std::nullopt;
    const QString reached = LevelForTotal(setup, total);
    if (reached == level)
        return std::nullopt;
    UpdateRecord(db, QStringLiteral("Gomast"), customerNum, {{QStringLiteral("gLevel"), reached}});
    return reached;
}

SaleResult ApplySale(QSqlDatabase db, const SaleInput &sale)
{
    if (!IsDateText(sale.date))
        throw InputRefused(BadSaleDateMessage);
    const QDate date = QDate::fromString(sale.date.trimmed(), QLatin1String(IsoDateFormat));
    const QString day = FormatIsoDate(date);
    const PaymentSplit &pay = sale.payment;

    Transaction tx(db);
    const ShopSetup setup = LoadShopSetup(db);
    // Locked first: a customer deleted at another counter meanwhile is
    // refused here, before anything of the sale is written, and one renumbered
    // meanwhile has its history row under its new number.
    QSqlQuery customer = Exec(db,
                              QStringLiteral("SELECT Gono, gName, gLevel, BonusJanPay FROM Gomast WHERE Num = ?")
                                  + sql::LockedRows(db),
                              {sale.customerNum});
    if (!customer.next())
        throw InputRefused(CustomerGoneMessage);
    SaleResult result;
    result.customerNum = sale.customerNum;
    result.gono = customer.value(0).toString();
    result.customerName = customer.value(1).toString();
    const QString level = customer.value(2).toString();
    const double balanceBefore = customer.value(3).toDouble();
    customer.finish();

    result.points = SalePoints(RatesForLevel(setup, level), pay);
    result.saleNum = InsertRecord(db, QStringLiteral("InOut"),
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
                                   {QStringLiteral("Bigo"), sale.remark}});

    if (!FindProductByName(db, sale.product)) {
        // Looked up again under the lock: another counter may be adding the
        // same new product at this moment.
        tx.lockTable(QStringLiteral("Sangpum"));
        if (!FindProductByName(db, sale.product)) {
            InsertRecord(db, QStringLiteral("Sangpum"),
                         {{QStringLiteral("SangPum"), sale.product}, {QStringLiteral("Pay"), pay.sale()}});
            result.productAdded = true;
        }
    }

    // A visit counts once a day: a second sale on the same day, or one dated
    // before the last visit, leaves the visits and the last visit alone.
    // Every SET expression reads the row as it was before the statement.
    Exec(db,
         QStringLiteral("UPDATE Gomast SET "
                        "Incount = COALESCE(Incount, 0) + CASE WHEN COALESCE(LastDate, '') < ? THEN 1 ELSE 0 END, "
                        "LastDate = CASE WHEN COALESCE(LastDate, '') < ? THEN ? ELSE LastDate END, "
                        "Outpay = COALESCE(Outpay, 0) + ?, BonusJanPay = COALESCE(BonusJanPay, 0) + ?, "
                        "MiPay = COALESCE(MiPay, 0) + ? WHERE Num = ?"),
         {day, day, day, pay.sale(), result.points, pay.miPay(), sale.customerNum});
    result.balance = balanceBefore + result.points;
    result.newLevel = RecalcLevel(db, sale.customerNum, setup);

    tx.commit();
    return result;
}

std::optional<double> PointsAboveBalance(QSqlDatabase db, const SaleInput &sale)
{
    if (sale.payment.usePoint() <= 0)
        return std::nullopt;
    QSqlQuery q = Exec(db, QStringLiteral("SELECT BonusJanPay FROM Gomast WHERE Num = ?"), {sale.customerNum});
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
