// What the card terminals read and write of a customer, on a real store.
#include "customers/CustomerRecords.h"
#include "devices/CardCustomer.h"
#include "foundation/CreateDB.h"
#include "foundation/Records.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

class TstCardCustomer : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    qint64 kim = 0;

    void sale(const QString &date, double pay, double points)
    {
        InsertRecord(Store(), "InOut", {{"Gono", "00001"}, {"GDate", date}, {"OutPay", pay}, {"bPoint", points}});
    }

private Q_SLOTS:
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
        Exec(Store(), "UPDATE Gomast SET IssueCnt = NULL WHERE Num = ?", {kim});
        QCOMPARE(IncrementIssueCount(Store(), kim), 1);
        QCOMPARE(IncrementIssueCount(Store(), kim), 2);
        QCOMPARE(scalar("SELECT IssueCnt FROM Gomast WHERE Num = ?", {kim}).toInt(), 2);
        QCOMPARE(LoadCardCustomer(Store(), kim)->IssueCnt, 2);
    }

    // The sale the history shows first: the latest date, and of one day the
    // one entered last.
    void latestSaleIsTheHistorysFirstRow()
    {
        QVERIFY(!LatestSale(Store(), "00001"));
        sale("2026-12-01", 10000, 100);
        sale("2026-12-14", 20000, 200);
        sale("2026-12-14", 30000, 300);
        sale("2026-11-30", 40000, 400);
        const auto latest = LatestSale(Store(), "00001");
        QVERIFY(latest);
        QCOMPARE(latest->GDate, QString("2026-12-14"));
        QCOMPARE(latest->OutPay, 30000.0);
        QCOMPARE(latest->bPoint, 300.0);
    }
};

QTEST_GUILESS_MAIN(TstCardCustomer)
#include "tst_cardcustomer.moc"
