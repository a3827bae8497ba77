// One counter of a shop with several: starts as the program does (the store
// named by the data alias, its checks, tables and upgrade), prints "ready",
// waits for a line on stdin so that every counter starts at once, then runs
// COUNT operations on the customers that existed when it opened and prints
// "done". Usage: kivotra_counter SEED COUNT [sales|mixed]
//
// "sales" only applies sales; "mixed" also deletes its own sales, renumbers
// customers to numbers the other counters may be taking too, registers new
// customers and now and then deletes one. One line per operation committed,
// or refused because another counter deleted what it was about:
//   sale <InOut Num> <customer Num>       deleted-sale <InOut Num>
//   renumbered <customer Num> <number>     new <customer Num> <number>
//   deleted-customer <customer Num>        refused <what> <customer Num>
// A store failure ends it with the message on stderr and exit code 1.
#include "customers/CustomerDraft.h"
#include "customers/CustomerRecords.h"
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
#include <cstring>
#include <iostream>
#include <random>
#include <string>

using namespace kivotra;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class Counter {
public:
    Counter(QSqlDatabase db, unsigned seed) : m_db(db), m_seed(seed), m_rng(seed)
    {
        QSqlQuery q = Exec(m_db, QStringLiteral("SELECT Num FROM Gomast ORDER BY Num"));
        while (q.next())
            m_customers << q.value(0).toLongLong();
    }

    bool ready() const { return !m_customers.isEmpty(); }

    void sell()
    {
        const qint64 customer = anyCustomer();
        SaleInput sale;
        sale.customerNum = customer;
        // Back-dated sales among them: the last visit must never move back.
        sale.date = QDate(2026, 1 + pick(12), 1 + pick(28)).toString(Qt::ISODate);
        sale.product = QStringLiteral("상품 %1").arg(pick(40));
        sale.payment.set(PaymentSplit::Sale, 1000 * (1 + pick(50)));
        if (pick(3) == 0)
            sale.payment.set(PaymentSplit::UsePoint, 100 * pick(20));
        sale.payment.set(PaymentSplit::Cash, 500 * pick(40));
        if (pick(4) == 0)
            sale.payment.set(PaymentSplit::Etc, 100 * pick(30));
        refusable(QStringLiteral("sale"), customer, [&] {
            const qint64 num = ApplySale(m_db, sale).saleNum;
            m_sales << std::pair{num, customer};
            say(QStringLiteral("sale %1 %2").arg(num).arg(customer));
        });
    }

    void deleteOwnSale()
    {
        if (m_sales.isEmpty())
            return sell();
        const auto [sale, customer] = m_sales.takeAt(pick(int(m_sales.size())));
        refusable(QStringLiteral("delete-sale"), customer, [&] {
            DeleteSale(m_db, customer, sale);
            say(QStringLiteral("deleted-sale %1").arg(sale));
        });
    }

    // A small pool of numbers shared by every counter: two of them often
    // want the same one at the same moment.
    void renumber()
    {
        const qint64 customer = anyCustomer();
        const QString number = QStringLiteral("R%1").arg(pick(30));
        refusable(QStringLiteral("renumber"), customer, [&] {
            QSqlQuery q = Exec(m_db, QStringLiteral("SELECT Gono FROM Gomast WHERE Num = ?"), {customer});
            if (!q.next())
                throw InputRefused(CustomerGoneMessage);
            const QString old = q.value(0).toString();
            q.finish();
            if (RenumberCustomer(m_db, old, number))
                say(QStringLiteral("renumbered %1 %2").arg(customer).arg(number));
        });
    }

    // The number is taken before the form is saved, as the program does:
    // another counter may have registered it meanwhile.
    void registerCustomer()
    {
        QVariantMap draft = NewCustomerValues(NextCustomerNumber(m_db, 5),
                                              QStringLiteral("계산대%1 고객").arg(m_seed), QDate(2026, 1, 1));
        const qint64 num = SaveCustomer(m_db, draft, {}, TakenNumber::TakeNext);
        say(QStringLiteral("new %1 %2").arg(num).arg(draft.value(QStringLiteral("Gono")).toString()));
    }

    void deleteCustomer()
    {
        const qint64 customer = anyCustomer();
        refusable(QStringLiteral("delete-customer"), customer, [&] {
            DeleteCustomer(m_db, customer);
            say(QStringLiteral("deleted-customer %1").arg(customer));
        });
    }

    void mixed()
    {
        const int roll = pick(100);
        if (roll < 70)
            sell();
        else if (roll < 80)
            deleteOwnSale();
        else if (roll < 92)
            renumber();
        else if (roll < 99)
            registerCustomer();
        else
            deleteCustomer();
    }

private:
    int pick(int n) { return int(m_rng() % unsigned(n)); }
    qint64 anyCustomer() { return m_customers[pick(int(m_customers.size()))]; }

    // Only the refusal that another counter causes is expected; anything
    // else ends the counter.
    template <typename Operation> void refusable(const QString &what, qint64 customer, Operation operation)
    {
        try {
            operation();
        } catch (const InputRefused &e) {
            if (e.message() != CustomerGoneMessage && e.message() != SaleGoneMessage)
                throw;
            say(QStringLiteral("refused %1 %2").arg(what).arg(customer));
        }
    }

    QSqlDatabase m_db;
    unsigned m_seed;
    std::mt19937 m_rng;
    QList<qint64> m_customers;
    QList<std::pair<qint64, qint64>> m_sales; // (sale, customer) applied here
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kivotra_counter SEED COUNT [sales|mixed]\n");
        return 2;
    }
    const unsigned seed = unsigned(std::strtoul(argv[1], nullptr, 10));
    const long count = std::atol(argv[2]);
    const bool mixed = argc > 3 && std::strcmp(argv[3], "mixed") == 0;
    try {
        const StoreStart start = CreateMissingTables();
        if (!start) {
            std::fprintf(stderr, "%s\n", qPrintable(start.failure));
            return 1;
        }
        UpgradeTables(Store(), *start);
        Counter counter(Store(), seed);
        if (!counter.ready()) {
            std::fprintf(stderr, "no customers\n");
            return 1;
        }
        say(QStringLiteral("ready"));
        std::string go;
        std::getline(std::cin, go);
        for (long i = 0; i < count; ++i)
            mixed ? counter.mixed() : counter.sell();
        say(QStringLiteral("done"));
    } catch (const OperationError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
