/*
 * Fills the open store with four customers and then six sales, which refer to the customers by
 * Gono. Each record goes in through InsertRecord inside a transaction of its own.
 */
#include "support/AnalyzeShop.h"

#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/Transaction.h"

namespace kivotra::test {

namespace {

// Outpay follows from the age, 19 giving 19000, so each customer has a different total. It is not
// the sum of the sales added later.
void addCustomer(const QString &gono, const QString &name, int age, double miPay,
                 const QString &dmyn = QStringLiteral("허용"), const QString &hp = QStringLiteral("010-1234-5678"))
{
    Transaction t(Store());
    InsertRecord(Store(), QStringLiteral("Gomast"),
                 {{"Gono", gono},
                  {"gName", name},
                  {"Nai", age},
                  {"MiPay", miPay},
                  {"Outpay", age * 1000},
                  {"Dmyn", dmyn},
                  {"HP", hp},
                  {"Juso1", name + QStringLiteral(" 주소")},
                  {"Zipcode", QStringLiteral("123-456")}});
    t.commit();
}

// What is not paid in cash counts as paid by card: 1000 with 400 in cash leaves 600 for CardPay.
void addSale(const QString &gono, const QString &date, double outPay, double cashPay, double miPay = 0)
{
    Transaction t(Store());
    InsertRecord(Store(), QStringLiteral("InOut"),
                 {{"Gono", gono},
                  {"GDate", date},
                  {"Sangpum", QStringLiteral("상품")},
                  {"OutPay", outPay},
                  {"CashPay", cashPay},
                  {"CardPay", outPay - cashPay},
                  {"EtcPay", 0},
                  {"UsePoint", 0},
                  {"Mipay", miPay}});
    t.commit();
}

} // namespace

void FillAnalyzeShop()
{
    addCustomer("00001", "김철수", 19, 0);
    addCustomer("00002", "이영희", 20, 5000);
    addCustomer("00003", "박민수", 30, 0, "거부");
    addCustomer("00004", "최지영", 31, 1200, "허용", "없음");
    // The four sales between the first and the last add up to 10000. Letting in the first gives
    // 10100 and letting in the last 19000, so a wrong total tells which end of the period slipped.
    addSale("00001", "2008-01-14", 100, 100);
    addSale("00001", "2008-01-15", 1000, 400);
    addSale("00002", "2008-01-31", 2000, 2000, 500);
    addSale("00003", "2008-02-10", 3000, 0);
    addSale("00002", "2008-03-10", 4000, 1000);
    addSale("00004", "2008-03-11", 9000, 9000);
}

} // namespace kivotra::test
