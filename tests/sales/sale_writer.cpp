// Applies random sales to the store of a data folder until it is killed, or
// the given number of them, printing the number of sales committed after
// each commit.
#include "foundation/CreateDB.h"
#include "foundation/Records.h"
#include "foundation/StoreError.h"
#include "sales/SaleEntry.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

using namespace kivotra;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    try {
        QSqlDatabase db = OpenStore(QString::fromLocal8Bit(argv[1]));
        QList<qint64> customers;
        QSqlQuery q = Exec(db, QStringLiteral("SELECT Num FROM Gomast"));
        while (q.next())
            customers << q.value(0).toLongLong();
        q.finish();
        std::mt19937 rng{unsigned(getpid())};
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const long limit = argc > 2 ? std::atol(argv[2]) : 0;
        for (long done = 1; limit <= 0 || done <= limit; ++done) {
            SaleInput sale;
            sale.customerNum = customers[pick(int(customers.size()))];
            sale.date = QDate(2026, 1 + pick(12), 1 + pick(28)).toString(Qt::ISODate);
            sale.product = QStringLiteral("상품 %1").arg(pick(500));
            sale.payment.set(PaymentSplit::Sale, 1000 * (1 + pick(50)));
            if (pick(3) == 0)
                sale.payment.set(PaymentSplit::UsePoint, 100 * pick(20));
            sale.payment.set(PaymentSplit::Cash, 500 * pick(40));
            if (pick(2) == 0)
                sale.payment.set(PaymentSplit::Etc, 100 * pick(30));
            ApplySale(db, sale);
            std::printf("%ld\n", done);
            std::fflush(stdout);
        }
    } catch (const StoreError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
