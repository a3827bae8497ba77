/*
 * Inserts single customer and sale rows into the test store, each in its own transaction. A sale
 * belongs to a customer through an equal Gono, which the caller has to supply.
 */
#pragma once

#include "foundation/CreateDB.h"
#include "foundation/Records.h"
#include "foundation/Transaction.h"

#include <QVariantMap>

namespace kivotra::test {

// A few customers and their sales, written as the sale window leaves them.
inline void AddCustomer(const QString &gono, const QString &name, int age, double miPay,
                        const QString &dmyn = QStringLiteral("허용"),
                        const QString &hp = QStringLiteral("010-1234-5678"))
{
    // Outpay follows from the age, so an age of 20 stores 20000 and expected totals can be worked
    // out from the ages.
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

// Whatever is not paid in cash counts as card: 4000 with 1000 in cash stores a CardPay of 3000.
// miPay is stored as given and not deducted.
inline void AddSale(const QString &gono, const QString &date, double outPay, double cashPay, double miPay = 0)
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

} // namespace kivotra::test
