// What the card terminals read and write of a customer, on a real store.
#include "customers/CustomerRecords.h"
#include "devices/CardCustomer.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// Qt Test runs init before and cleanup after each test function, so every test starts from a new
// store holding the same two customers, and changes made by one test cannot reach the next.
class TstCardCustomer : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // Key (Num) of customer 00001's row, taken afresh in init because each test has its own store.
    qint64 kim = 0;

    // Adds a sale for customer 00001 and returns the new row's Num, the key LoadCardSale looks up.
    qint64 sale(const QString &date, double pay, double points)
    {
        return InsertRecord(Store(), "InOut",
                            {{"Gono", "00001"}, {"GDate", date}, {"OutPay", pay}, {"bPoint", points}});
    }

private Q_SLOTS:
    // The second number, 000010, begins with the whole of 00001, so a lookup that matched prefixes
    // would have two candidates. The 1500 in BonusJanPay gives the lookup a value to carry through
    // that no empty field could pass for.
    void init()
    {
        store = std::make_unique<TestStore>();
        QVariantMap values = NewCustomerValues("00001", "김하나", QDate(2026, 1, 1));
        values["BonusJanPay"] = 1500;
        kim = InsertRecord(Store(), "Gomast", values);
        InsertRecord(Store(), "Gomast", NewCustomerValues("000010", "김열", QDate(2026, 1, 1)));
    }
    void cleanup() { store.reset(); }

    void findsByTheExactNumberOnly()
    {
        const auto found = FindCardCustomer(Store(), "00001");
        QVERIFY(found);
        QCOMPARE(found->Num, kim);
        QCOMPARE(found->gName, QString("김하나"));
        QCOMPARE(found->BonusJanPay, 1500.0);
        QVERIFY(!FindCardCustomer(Store(), "0001"));
        QVERIFY(!FindCardCustomer(Store(), ""));
        QCOMPARE(LoadCardCustomer(Store(), kim)->Gono, QString("00001"));
    }

    // An older store may hold no issue count at all.
    void issueCountGrowsFromNothing()
    {
        // In SQL, NULL + 1 is still NULL, so the increment has to count a missing value as 0 for
        // the first call to return 1.
        Exec(Store(), "UPDATE Gomast SET IssueCnt = NULL WHERE Num = ?", {kim});
        QCOMPARE(IncrementIssueCount(Store(), kim), 1);
        QCOMPARE(IncrementIssueCount(Store(), kim), 2);
        QCOMPARE(scalar("SELECT IssueCnt FROM Gomast WHERE Num = ?", {kim}).toInt(), 2);
        QCOMPARE(LoadCardCustomer(Store(), kim)->IssueCnt, 2);
    }

    // The card prints the sale just applied, also when it is dated before
    // the customer's newest one.
    void saleIsTheOneAppliedByItsNum()
    {
        sale("2026-12-14", 20000, 200);
        // Inserted last but dated first: picking the sale by newest date would give 20000 here
        // instead of 40000.
        const qint64 backDated = sale("2026-11-30", 40000, 400);
        const auto loaded = LoadCardSale(Store(), backDated);
        QVERIFY(loaded);
        QCOMPARE(loaded->GDate, QString("2026-11-30"));
        QCOMPARE(loaded->OutPay, 40000.0);
        QCOMPARE(loaded->bPoint, 400.0);
        // The December sale is still stored, so an empty result shows that a missing Num does not
        // fall back to another sale of the customer.
        Exec(Store(), "DELETE FROM InOut WHERE Num = ?", {backDated});
        QVERIFY(!LoadCardSale(Store(), backDated));
    }
};

QTEST_GUILESS_MAIN(TstCardCustomer)
#include "tst_cardcustomer.moc"
