#pragma once

#include "sales/SaleEntry.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/StoreQuery.h"

namespace kivotra::test {

// A sale as the sale window leaves it for the card terminals: its InOut row,
// the customer's balance grown by its points, and the result the window
// gives. Header only.
inline SaleResult RecordSale(qint64 customerNum, const QString &date, double pay, double points)
{
    SaleResult result;
    result.customerNum = customerNum;
    result.gono = scalar("SELECT Gono FROM Gomast WHERE Num = ?", {customerNum}).toString();
    result.saleNum = InsertRecord(Store(), "InOut",
                                  {{"Gono", result.gono}, {"GDate", date}, {"OutPay", pay}, {"bPoint", points}});
    Exec(Store(), "UPDATE Gomast SET BonusJanPay = BonusJanPay + ? WHERE Num = ?", {points, customerNum});
    result.points = points;
    return result;
}

} // namespace kivotra::test
