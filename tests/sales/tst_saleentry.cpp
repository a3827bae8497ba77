/*
 * Checks how an amount is split over the means of payment and what applying a sale does to the
 * store, without opening a window. A test brings the customer and the shop setup into a known
 * state, builds a SaleInput from typed steps, passes it to ApplySale and reads the rows back by
 * SQL. The store, the customer and the fixed clock are shared by the tests and made anew by init,
 * so no test sees another's sales. Functions ending in _data supply the rows for the test of the
 * same name.
 */
#include "customers/CustomerRecords.h"
#include "foundation/Clock.h"
#include "sales/PaymentSplit.h"
#include "sales/Products.h"
#include "sales/SaleEntry.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/ShopSetup.h"
#include "store/StoreError.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

using Step = std::pair<PaymentSplit::Amount, double>;
using Steps = QList<Step>;
using Amounts = QList<double>; // sale, cash, card, other, points used, unpaid

// Gives the first row of the result. With no row it gives an empty record, whose values convert to
// 0 or an empty text, so a missing row shows up where the expected value is something else.
QSqlRecord row(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = Exec(Store(), sql, values);
    return q.next() ? q.record() : QSqlRecord();
}

// Sets the amounts one after another, as an operator would type them. The order counts, because a
// set can move the rest of the sale on: Sale 10000 leaves 10000 in cash, and Cash 6000 after it
// leaves 4000 in card.
PaymentSplit typed(const Steps &steps)
{
    PaymentSplit p;
    for (const auto &[amount, value] : steps)
        p.set(amount, value);
    return p;
}

} // namespace

// Makes the list types known to Qt's meta-type system, through which addColumn and QFETCH pass the
// values of a row.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Amounts)

class TstSaleEntry : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // Num of the customer that init inserts; the sales are made to it and its row is looked up by
    // it.
    qint64 customer = 0;

    // Builds a sale to the test's customer. Card company and remark keep their defaults; a test
    // that needs them sets them on the returned value.
    SaleInput sale(const QString &date, const QString &product, const Steps &steps)
    {
        SaleInput s;
        s.customerNum = customer;
        s.date = date;
        s.product = product;
        s.payment = typed(steps);
        return s;
    }

    // Gives the customer a past, such as totals or a level, without running sales for it.
    void setCustomer(const QVariantMap &values) { UpdateRecord(Store(), "Gomast", customer, values); }

    // Loads the setup first and saves it whole, so settings the change does not touch keep their
    // values.
    void changeSetup(const std::function<void(ShopSetup &)> &change)
    {
        ShopSetup setup = LoadShopSetup(Store());
        change(setup);
        SaveShopSetup(Store(), setup);
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and before each of its data rows, so a row
    // starts with an empty sales table and a customer without sales.
    void init()
    {
        store = std::make_unique<TestStore>();
        customer = InsertRecord(Store(), "Gomast", NewCustomerValues("00001", "홍길동", QDate(2026, 1, 1)));
        // The seconds are set to 59 so that a stored time of 14:05 shows they are cut off and not
        // rounded up.
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(14, 5, 59)));
    }
    // Runs after a failed test too, so a fixed clock does not leak into the next one.
    void cleanup()
    {
        Clock::setFixed(std::nullopt);
        store.reset();
    }

    // In each row cash, card, other, points used and unpaid add up to the sale amount, also where
    // one of them is negative: 1500 - 500 = 1000.
    void paymentWaterfall_data()
    {
        using A = PaymentSplit;
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<Amounts>("expected");
        QTest::newRow("sale lands in cash") << Steps{{A::Sale, 10000}} << Amounts{10000, 10000, 0, 0, 0, 0};
        QTest::newRow("cash pushes the rest into card")
            << Steps{{A::Sale, 10000}, {A::Cash, 6000}} << Amounts{10000, 6000, 4000, 0, 0, 0};
        QTest::newRow("card pushes the rest into other")
            << Steps{{A::Sale, 10000}, {A::Cash, 6000}, {A::Card, 3000}} << Amounts{10000, 6000, 3000, 1000, 0, 0};
        QTest::newRow("other pushes the rest into unpaid")
            << Steps{{A::Sale, 10000}, {A::Cash, 6000}, {A::Card, 3000}, {A::Etc, 400}}
            << Amounts{10000, 6000, 3000, 400, 0, 600};
        // Points come off the sale first and what is left goes back to cash, 10000 - 1000 = 9000;
        // the cash and card typed before are lost.
        QTest::newRow("points used reset the split to cash")
            << Steps{{A::Sale, 10000}, {A::Cash, 5000}, {A::Card, 3000}, {A::UsePoint, 1000}}
            << Amounts{10000, 9000, 0, 0, 1000, 0};
        // With the points typed first the cash entry survives, and card takes 10000 - 1000 - 5000
        // = 4000.
        QTest::newRow("cash after points used") << Steps{{A::Sale, 10000}, {A::UsePoint, 1000}, {A::Cash, 5000}}
                                                << Amounts{10000, 5000, 4000, 0, 1000, 0};
        // If the repeated 1000 were handled as a change, it would reset the split and put 9000
        // back into cash.
        QTest::newRow("the same value again runs nothing")
            << Steps{{A::Sale, 10000}, {A::UsePoint, 1000}, {A::Cash, 5000}, {A::UsePoint, 1000}}
            << Amounts{10000, 5000, 4000, 0, 1000, 0};
        // Without a sale amount there is no rest to push into card, so unpaid takes the
        // difference: 0 - 3000 - 500 = -3500.
        QTest::newRow("no sale amount: cash only moves unpaid")
            << Steps{{A::Cash, 3000}, {A::Card, 500}} << Amounts{0, 3000, 500, 0, 0, -3500};
        QTest::newRow("amounts may go negative")
            << Steps{{A::Sale, 1000}, {A::Cash, 1500}} << Amounts{1000, 1500, -500, 0, 0, 0};
    }
    void paymentWaterfall()
    {
        QFETCH(Steps, steps);
        QFETCH(Amounts, expected);
        const PaymentSplit p = typed(steps);
        QCOMPARE((Amounts{p.sale(), p.cash(), p.card(), p.etc(), p.usePoint(), p.miPay()}), expected);
    }

    // Points are the sum of cash, card and other, each times its rate in percent, less the points
    // used. The unpaid part earns nothing.
    void pointsFollowTheLevelRow_data()
    {
        using A = PaymentSplit;
        QTest::addColumn<QString>("level");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<double>("points");
        // Each row earns at its own rates: 일반 10/5/5, 실버 20/8/4, 골드 30/12/6.
        const Steps split = {{A::Sale, 10000}, {A::Cash, 6000}, {A::Card, 3000}};
        // 6000 at 10% is 600 and the 4000 pushed into card at 5% is 200.
        QTest::newRow("일반: 800") << "일반" << Steps{{A::Sale, 10000}, {A::Cash, 6000}} << 800.0;
        QTest::newRow("일반: 500 + 200 - 1000")
            << "일반" << Steps{{A::Sale, 10000}, {A::UsePoint, 1000}, {A::Cash, 5000}} << -300.0;
        // The split leaves 1000 in other: 6000 at 20%, 3000 at 8% and 1000 at 4%.
        QTest::newRow("실버") << "실버" << split << 1200.0 + 240 + 40;
        QTest::newRow("골드") << "골드" << split << 1800.0 + 360 + 60;
        // The 9300 paid in cash earns nothing, so just the 700 used remain, as a negative number.
        QTest::newRow("VIP earns nothing") << "VIP" << Steps{{A::Sale, 10000}, {A::UsePoint, 700}} << -700.0;
        QTest::newRow("unknown level earns nothing") << "플래티넘" << split << 0.0;
    }
    void pointsFollowTheLevelRow()
    {
        QFETCH(QString, level);
        QFETCH(Steps, steps);
        QFETCH(double, points);
        // The field names do not match the level texts: the Gold rates belong to 실버 and the VIP
        // rates to 골드, while the level VIP earns nothing. The 일반 rates are left as the test store
        // has them.
        changeSetup([](ShopSetup &s) {
            s.CashGold = 20, s.CreditGold = 8, s.EtcGold = 4;
            s.CashVIP = 30, s.CreditVIP = 12, s.EtcVIP = 6;
            s.FixLevel = true;
        });
        // A balance to start from shows that points are added to it and not written over it: -300
        // points leave 4700.
        setCustomer({{"gLevel", level}, {"BonusJanPay", 5000.0}});
        const SaleResult r = ApplySale(Store(), sale("2026-03-04", "커피", steps));
        QCOMPARE(r.points, points);
        QCOMPARE(scalar("SELECT bPoint FROM InOut WHERE Num = ?", {r.saleNum}).toDouble(), points);
        QCOMPARE(scalar("SELECT BonusJanPay FROM Gomast WHERE Num = ?", {customer}).toDouble(), 5000 + points);
        QCOMPARE(r.balance, 5000 + points);
    }

    // The level is derived from the total including the new sale. 실버 starts at exactly 1000000 and
    // 골드 at exactly 5000000; the row names say GOLD and VIP for these limits.
    void levelFollowsTheSalesTotal_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("before");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("changed");
        QTest::newRow("exactly GOLD") << "일반" << 990000.0 << 10000.0 << false << "실버" << true;
        // 989999 + 10000 = 999999, one short of the limit.
        QTest::newRow("just below GOLD") << "일반" << 989999.0 << 10000.0 << false << "일반" << false;
        QTest::newRow("exactly VIP") << "실버" << 4990000.0 << 10000.0 << false << "골드" << true;
        QTest::newRow("straight to 골드") << "일반" << 0.0 << 6000000.0 << false << "골드" << true;
        // The level can fall as well: 900000 + 10000 = 910000 is below the limit for 실버.
        QTest::newRow("drops after a deleted sale") << "골드" << 900000.0 << 10000.0 << false << "일반" << true;
        QTest::newRow("VIP is never changed") << "VIP" << 0.0 << 10000.0 << false << "VIP" << false;
        QTest::newRow("unknown text is re-derived") << "플래티넘" << 0.0 << 10000.0 << false << "일반" << true;
        QTest::newRow("fixed levels") << "일반" << 990000.0 << 10000.0 << true << "일반" << false;
    }
    void levelFollowsTheSalesTotal()
    {
        QFETCH(QString, level);
        QFETCH(double, before);
        QFETCH(double, amount);
        QFETCH(bool, fixed);
        QFETCH(QString, after);
        QFETCH(bool, changed);
        changeSetup([fixed](ShopSetup &s) { s.FixLevel = fixed; });
        setCustomer({{"gLevel", level}, {"Outpay", before}});
        const SaleResult r = ApplySale(Store(), sale("2026-03-04", "커피", {{PaymentSplit::Sale, amount}}));
        QCOMPARE(scalar("SELECT gLevel FROM Gomast WHERE Num = ?", {customer}).toString(), after);
        // newLevel is set just when the level differs from the one before, and it must not be
        // dereferenced when it is empty.
        QCOMPARE(r.newLevel.has_value(), changed);
        if (changed)
            QCOMPARE(*r.newLevel, after);
    }

    void storesTheSaleRowAndTheCustomerTotals()
    {
        SaleInput s = sale("2026-03-01", "아메리카노", {{PaymentSplit::Sale, 10000}, {PaymentSplit::Cash, 6000}});
        s.payment.set(PaymentSplit::Card, 3000); // 1000 left in other
        s.payment.set(PaymentSplit::Etc, 500);   // 500 left unpaid
        s.cardCompany = "신한";
        s.remark = QString(30, QChar(u'가')); // 60 bytes for a 50-byte field
        // Totals other than zero show that the sale is added to them: 100 + 10000 sold, 50 + 500
        // unpaid, and a fourth visit because the sale is later than LastDate.
        setCustomer({{"Outpay", 100.0}, {"MiPay", 50.0}, {"Incount", 3.0}, {"LastDate", "2026-02-01"}});
        const SaleResult r = ApplySale(Store(), s);
        QCOMPARE(r.customerNum, customer);
        const QSqlRecord in = row("SELECT * FROM InOut WHERE Num = ?", {r.saleNum});
        QCOMPARE(in.value("Gono").toString(), QString("00001"));
        QCOMPARE(in.value("GDate").toString(), QString("2026-03-01"));
        // The weekday is that of the sale date, a Sunday; the fixed clock stands on a Wednesday.
        QCOMPARE(in.value("GWeek").toString(), QString("일"));
        QCOMPARE(in.value("GTime").toString(), QString("14:05")); // the clock, not the sale date
        QCOMPARE(in.value("Sangpum").toString(), QString("아메리카노"));
        QCOMPARE(in.value("OutPay").toDouble(), 10000.0);
        QCOMPARE(in.value("CashPay").toDouble(), 6000.0);
        QCOMPARE(in.value("CardPay").toDouble(), 3000.0);
        QCOMPARE(in.value("EtcPay").toDouble(), 500.0);
        QCOMPARE(in.value("UsePoint").toDouble(), 0.0);
        QCOMPARE(in.value("Mipay").toDouble(), 500.0);
        // 6000 at 10%, 3000 at 5% and 500 at 5%; the 500 unpaid adds nothing.
        QCOMPARE(in.value("bPoint").toDouble(), 600 + 150 + 25.0);
        QCOMPARE(in.value("CardSa").toString(), QString("신한"));
        // Hangul counts two bytes a character here, so 25 of the 30 fit into 50 bytes.
        QCOMPARE(in.value("Bigo").toString(), QString(25, QChar(u'가')));
        const QSqlRecord c = row("SELECT * FROM Gomast WHERE Num = ?", {customer});
        QCOMPARE(c.value("Outpay").toDouble(), 10100.0);
        QCOMPARE(c.value("MiPay").toDouble(), 550.0);
        QCOMPARE(c.value("Incount").toDouble(), 4.0);
        QCOMPARE(c.value("LastDate").toString(), QString("2026-03-01"));
    }

    // A visit is counted when the sale date is later than LastDate. A second sale on the day, or
    // one dated back, adds no visit and leaves LastDate alone.
    void aVisitCountsOncePerDay()
    {
        setCustomer({{"Incount", 1.0}, {"LastDate", "2026-03-01"}});
        // Both lambdas query again at each call, so they show the state after the latest sale.
        auto visits = [&] { return scalar("SELECT Incount FROM Gomast WHERE Num = ?", {customer}).toDouble(); };
        auto last = [&] { return scalar("SELECT LastDate FROM Gomast WHERE Num = ?", {customer}).toString(); };
        ApplySale(Store(), sale("2026-03-04", "커피", {{PaymentSplit::Sale, 1000}}));
        ApplySale(Store(), sale("2026-03-04", "커피", {{PaymentSplit::Sale, 1000}}));
        QCOMPARE(visits(), 2.0);
        ApplySale(Store(), sale("2026-02-20", "커피", {{PaymentSplit::Sale, 1000}}));
        QCOMPARE(visits(), 2.0);
        QCOMPARE(last(), QString("2026-03-04"));
        ApplySale(Store(), sale("2026-03-05", "커피", {{PaymentSplit::Sale, 1000}}));
        QCOMPARE(visits(), 3.0);
        QCOMPARE(last(), QString("2026-03-05"));
        // The total grows by each of the four sales, including the two that counted no visit.
        QCOMPARE(scalar("SELECT Outpay FROM Gomast WHERE Num = ?", {customer}).toDouble(), 4000.0);
    }

    void aNewProductIsAddedOnce()
    {
        Product latte{0, "Cafe Latte", 4500.0};
        SaveProduct(Store(), latte);
        // Names are matched without regard to case, so this spelling finds the stored product.
        const SaleResult same = ApplySale(Store(), sale("2026-03-04", "CAFE latte", {{PaymentSplit::Sale, 5000}}));
        QVERIFY(!same.productAdded);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 1);

        // A name longer than the field is cut as it is stored, and the cut
        // name is found at the next sale.
        const QString longName = QString("특대 ") + QString(20, QChar(u'빵'));
        QVERIFY(ApplySale(Store(), sale("2026-03-04", longName, {{PaymentSplit::Sale, 7000}})).productAdded);
        QVERIFY(!ApplySale(Store(), sale("2026-03-04", longName, {{PaymentSplit::Sale, 8000}})).productAdded);
        const QSqlRecord added = row("SELECT SangPum, Pay FROM Sangpum WHERE Num <> ?", {latte.Num});
        // The prefix takes 5 bytes and 17 characters take 34, together 39; one more would make 41.
        QCOMPARE(added.value("SangPum").toString(), QString("특대 ") + QString(17, QChar(u'빵')));
        // The price is that of the sale that added the product; the later sale at 8000 does not
        // change it.
        QCOMPARE(added.value("Pay").toDouble(), 7000.0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 2);
    }

    void refusesADateThatIsNotADate_data()
    {
        QTest::addColumn<QString>("date");
        // Well formed, but February 2026 has 28 days.
        QTest::newRow("no such day") << "2026-02-30";
        QTest::newRow("empty mask") << "    -  -  ";
        QTest::newRow("not a date") << "어제";
    }
    void refusesADateThatIsNotADate()
    {
        QFETCH(QString, date);
        try {
            ApplySale(Store(), sale(date, "커피", {{PaymentSplit::Sale, 1000}}));
            // QFAIL records the failure and returns, so the checks below run only after a refusal.
            QFAIL("the sale was applied");
        } catch (const InputRefused &e) {
            QCOMPARE(e.message(), BadSaleDateMessage);
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), 0);
        // The product was a new one, so an empty table shows that the refusal left no product
        // behind either.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 0);
    }

    // Deleted at another counter while this one entered the sale: refused
    // before anything is written, never applied to nobody.
    void aSaleToADeletedCustomerIsRefusedWhole()
    {
        DeleteCustomer(Store(), customer);
        try {
            ApplySale(Store(), sale("2026-03-04", "새 상품", {{PaymentSplit::Sale, 1000}}));
            QFAIL("the sale was applied");
        } catch (const InputRefused &e) {
            QCOMPARE(e.message(), CustomerGoneMessage);
        }
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 0);
    }

    void aFailureLeavesNothingOfTheSale_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::newRow("customer update") << "Gomast";
        QTest::newRow("product insert") << "Sangpum";
    }
    void aFailureLeavesNothingOfTheSale()
    {
        QFETCH(QString, failingTable);
        // The customer row exists already and is updated, while the unknown product has to be
        // inserted.
        const QString event = failingTable == "Gomast" ? "UPDATE" : "INSERT";
        // This has to come before RefuseWrites, which would refuse this update as well. The total
        // is chosen so that the sale would reach 1000000 and change the level too.
        setCustomer({{"Outpay", 990000.0}});
        RefuseWrites(failingTable, event, {}, "disk full");
        QVERIFY_THROWS_EXCEPTION(StoreError,
                                 ApplySale(Store(), sale("2026-03-04", "새 상품", {{PaymentSplit::Sale, 10000}})));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 0);
        // Whichever write fails, sale, product, total and level must be as they were before:
        // ApplySale stores the whole sale or nothing.
        const QSqlRecord c = row("SELECT * FROM Gomast WHERE Num = ?", {customer});
        QCOMPARE(c.value("Outpay").toDouble(), 990000.0);
        QCOMPARE(c.value("gLevel").toString(), QString("일반"));
    }

    // The text is compared to the letter, including the two carriage returns, since the window
    // tests expect the same wording.
    void levelQuestionText()
    {
        QCOMPARE(LevelChangedQuestion("홍길동", "실버"),
                 QString("홍길동님의 등급이 실버로 변경되었습니다.\r\r카드를 교체 할까요?"));
    }
};

// No window is opened, so the tests run without a GUI application. The moc include is needed
// because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstSaleEntry)
#include "tst_saleentry.moc"
