// Starts as the program does (alias, store checks, tables, upgrade) and then
// applies random sales until it is killed, or COUNT of them when given. It
// prints "opening" before the store is opened and, after each commit, the
// sale's number, customer number, amount and points:
// "<Num> <Gono> <OutPay> <bPoint>".
#include "sales/SaleEntry.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "store/UpgradeTables.h"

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
    try {
        std::printf("opening\n");
        std::fflush(stdout);
        const StoreStart start = CreateMissingTables();
        if (!start) {
            std::fprintf(stderr, "%s\n", qPrintable(start.failure));
            return 1;
        }
        UpgradeTables(Store(), *start);
        QSqlDatabase db = Store();
        QList<qint64> customers;
        QSqlQuery q = Exec(db, QStringLiteral("SELECT Num FROM Gomast"));
        while (q.next())
            customers << q.value(0).toLongLong();
        q.finish();
        std::mt19937 rng{unsigned(getpid())};
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const long limit = argc > 1 ? std::atol(argv[1]) : 0;
        for (long done = 1; limit <= 0 || done <= limit; ++done) {
            SaleInput sale;
            sale.customerNum = customers[pick(int(customers.size()))];
            sale.date = QDate(2026, 1 + pick(12), 1 + pick(28)).toString(Qt::ISODate);
            sale.product = QStringLiteral("상품 %1").arg(pick(500));
            const double amount = 1000 * (1 + pick(50));
            sale.payment.set(PaymentSplit::Sale, amount);
            if (pick(3) == 0)
                sale.payment.set(PaymentSplit::UsePoint, 100 * pick(20));
            sale.payment.set(PaymentSplit::Cash, 500 * pick(40));
            if (pick(2) == 0)
                sale.payment.set(PaymentSplit::Etc, 100 * pick(30));
            const SaleResult result = ApplySale(db, sale);
            std::printf("%lld %s %.2f %.6f\n", static_cast<long long>(result.saleNum), qPrintable(result.gono),
                        amount, result.points);
            std::fflush(stdout);
        }
    } catch (const StoreError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
