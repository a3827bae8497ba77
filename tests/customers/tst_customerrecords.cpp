#include "customers/CustomerRecords.h"
#include "foundation/CreateDB.h"
#include "foundation/Records.h"
#include "foundation/StoreError.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {
qint64 addCustomer(const QString &gono, const QString &name = {})
{
    return InsertRecord(Store(), "Gomast", NewCustomerValues(gono, name, QDate(2026, 12, 15)));
}
} // namespace

class TstCustomerRecords : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

private Q_SLOTS:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    void cardNumberIsCutFromTheCollectedText_data()
    {
        QTest::addColumn<QString>("collected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("number");
        QTest::newRow("whole") << "00042" << 1 << 5 << "00042";
        QTest::newRow("shorter text") << "42" << 1 << 5 << "42";
        QTest::newRow("inside a track") << ";1234500042?" << 7 << 5 << "00042";
        QTest::newRow("start beyond the end") << "123" << 4 << 5 << "";
        QTest::newRow("nothing collected") << "" << 1 << 5 << "";
    }
    void cardNumberIsCutFromTheCollectedText()
    {
        QFETCH(QString, collected);
        QFETCH(int, start);
        QFETCH(int, count);
        QFETCH(QString, number);
        QCOMPARE(CutCardNumber(collected, start, count), number);
    }

    void newNumbersFollowTheHighestOne()
    {
        QCOMPARE(NextCustomerNumber(Store(), 5), QString("00001"));
        for (int i = 1; i <= 9; ++i)
            addCustomer(QString("0000%1").arg(i));
        QCOMPARE(NextCustomerNumber(Store(), 5), QString("00010"));
        QCOMPARE(NextCustomerNumber(Store(), 0), QString("10"));
        // Past the width, text order would put 999 after 1000: count from the highest.
        addCustomer("999");
        addCustomer("1000");
        addCustomer("VIP-1");
        QCOMPARE(NextCustomerNumber(Store(), 3), QString("1001"));
    }

    void lookupsAndNames()
    {
        const qint64 num = addCustomer("00042", "Kim");
        QCOMPARE(FindCustomerByGono(Store(), "00042"), std::optional<qint64>(num));
        QCOMPARE(FindCustomerByGono(Store(), "42"), std::nullopt);
        QCOMPARE(FindCustomerByGono(Store(), "00042 "), std::nullopt);
        QVERIFY(CustomerNameExists(Store(), "KIM"));
        QVERIFY(!CustomerNameExists(Store(), "Lee"));
        QCOMPARE(scalar("SELECT gLevel || Dmyn || FirstDate FROM Gomast").toString(),
                 QString("일반허용2026-12-15"));
        QCOMPARE(scalar("SELECT Incount FROM Gomast").toDouble(), 1.0);
    }

    void deletingAHistoryRowRollsTheTotalsBack()
    {
        const qint64 num = addCustomer("00001");
        UpdateRecord(Store(), "Gomast", num,
                     {{"Outpay", 50000.0},
                      {"BonusJanPay", 3000.0},
                      {"MiPay", 2500.0},
                      {"Incount", 4.0},
                      {"LastDate", "2026-12-01"}});
        const qint64 sale = InsertRecord(Store(), "InOut",
                                         {{"Gono", "00001"},
                                          {"GDate", "2026-12-01"},
                                          {"OutPay", 10000.0},
                                          {"bPoint", 800.0},
                                          {"Mipay", 2000.0}});
        DeleteSale(Store(), num, sale);
        QSqlQuery q = Exec(Store(), "SELECT Outpay, BonusJanPay, MiPay, Incount, LastDate FROM Gomast");
        QVERIFY(q.next());
        QCOMPARE(QList<double>(
                     {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()}),
                 QList<double>({40000.0, 2200.0, 500.0, 4.0}));
        QCOMPARE(q.value(4).toString(), QString("2026-12-01"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), 0);
        // A row that is gone changes nothing.
        QVERIFY_THROWS_EXCEPTION(StoreError, DeleteSale(Store(), num, sale));
        QCOMPARE(scalar("SELECT Outpay FROM Gomast").toDouble(), 40000.0);
    }

    void deletingACustomerTakesItsHistory()
    {
        const qint64 a = addCustomer("00001");
        addCustomer("00002");
        for (const char *g : {"00001", "00001", "00002"})
            InsertRecord(Store(), "InOut", {{"Gono", g}, {"GDate", "2026-12-01"}});
        DeleteCustomer(Store(), a);
        QCOMPARE(texts("SELECT Gono FROM Gomast"), QStringList{"00002"});
        QCOMPARE(texts("SELECT Gono FROM InOut"), QStringList{"00002"});
    }

    void renumberingMovesTheHistory()
    {
        addCustomer("00012");
        addCustomer("00050");
        for (int i = 0; i < 3; ++i)
            InsertRecord(Store(), "InOut", {{"Gono", "00012"}, {"GDate", "2026-12-01"}});
        QCOMPARE(RenumberCustomer(Store(), "00012", "00099"), QString("00099"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut WHERE Gono = '00099'").toInt(), 3);
        QVERIFY(FindCustomerByGono(Store(), "00099"));
        QCOMPARE(RenumberCustomer(Store(), "00099", "00050"), std::nullopt);
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut WHERE Gono = '00099'").toInt(), 3);
        QVERIFY(FindCustomerByGono(Store(), "00099"));
    }

    // A number longer than the field is cut before anything is written: the
    // customer and its history carry the same number, and a cut number that
    // is taken already is refused.
    void renumberingToATooLongNumberKeepsTheHistory()
    {
        addCustomer("00012");
        addCustomer("1234567890");
        InsertRecord(Store(), "InOut", {{"Gono", "00012"}, {"GDate", "2026-12-01"}});
        QCOMPARE(RenumberCustomer(Store(), "00012", "123456789012"), std::nullopt);
        QCOMPARE(scalar("SELECT Gono FROM InOut").toString(), QString("00012"));
        QCOMPARE(RenumberCustomer(Store(), "00012", "555556666677"), QString("5555566666"));
        QCOMPARE(scalar("SELECT Gono FROM InOut").toString(), QString("5555566666"));
        QVERIFY(FindCustomerByGono(Store(), "5555566666"));
    }

    void phoneCleanUp()
    {
        const qint64 a = addCustomer("00001");
        const qint64 b = addCustomer("00002");
        UpdateRecord(Store(), "Gomast", a, {{"Tel1", "9876-5432"}, {"HP", "01098765432"}});
        UpdateRecord(Store(), "Gomast", b, {{"Tel1", "모름"}, {"HP", "0255577"}});
        QList<int> seen;
        CleanPhoneNumbers(Store(), "02", [&](int done, int total) {
            QCOMPARE(total, 2);
            seen << done;
        });
        QCOMPARE(seen, QList<int>({1, 2}));
        QCOMPARE(scalar("SELECT Tel1 || ' ' || HP FROM Gomast WHERE Num = ?", {a}).toString(),
                 QString("02-9876-5432 010-9876-5432"));
        QCOMPARE(scalar("SELECT Tel1 || ' ' || HP FROM Gomast WHERE Num = ?", {b}).toString(),
                 QString("모름 0255577"));
    }
};

QTEST_GUILESS_MAIN(TstCustomerRecords)
#include "tst_customerrecords.moc"
