#pragma once

#include <QSqlDatabase>
#include <QString>

namespace kivotra::test {

// Compares every customer's stored totals (sales, point balance, unpaid)
// with the sums of its sales rows. Gives the first disagreement as text,
// empty when all agree; customers counts the customers compared.
QString SaleTotalsMismatch(QSqlDatabase db, int *customers = nullptr);

} // namespace kivotra::test
