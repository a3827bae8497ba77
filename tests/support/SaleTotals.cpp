#include "support/SaleTotals.h"

#include "store/Records.h"

#include <QSqlQuery>
#include <QtMath>

namespace kivotra::test {

QString SaleTotalsMismatch(QSqlDatabase db, int *customers)
{
    // The left join keeps customers without sales, whose sums COALESCE turns into 0.
    QSqlQuery totals = Exec(db,
                            "SELECT g.Gono, g.Outpay, g.BonusJanPay, g.MiPay, "
                            "COALESCE(SUM(i.OutPay), 0), COALESCE(SUM(i.bPoint), 0), COALESCE(SUM(i.Mipay), 0) "
                            "FROM Gomast g LEFT JOIN InOut i ON i.Gono = g.Gono GROUP BY g.Num, g.Gono, "
                            "g.Outpay, g.BonusJanPay, g.MiPay");
    int count = 0;
    QString mismatch;
    while (totals.next() && mismatch.isEmpty()) {
        ++count;
        for (int field = 1; field <= 3 && mismatch.isEmpty(); ++field) {
            const double stored = totals.value(field).toDouble();
            const double summed = totals.value(field + 3).toDouble();
            // The tolerance is a millionth of the sum, but at least 0.000001: a sum of 2,000,000
            // allows a difference of 2.
            if (qAbs(stored - summed) > 1e-6 * qMax(1.0, qAbs(summed)))
                mismatch = QString("customer %1, field %2: %3 stored, %4 in its sales")
                               .arg(totals.value(0).toString())
                               .arg(field)
                               .arg(stored)
                               .arg(summed);
        }
    }
    // On a mismatch this counts customers only up to and including the one that differs.
    if (customers)
        *customers = count;
    return mismatch;
}

} // namespace kivotra::test
