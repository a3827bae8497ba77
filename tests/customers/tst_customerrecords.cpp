/*
 * Checks the customer records and their sales history on a new test store for each test: card
 * numbers, numbering, lookups, deletes, renumbering, saving a form and cleaning phone numbers.
 * Customers are rows of Gomast and sales are rows of InOut, joined by the number in Gono, so much
 * of the checking is that both tables change together or not at all. Other counters are played by
 * changing the store between loading a record and acting on it. A refusal shows as an InputRefused
 * exception, and the tests then look at the tables again.
 */
#include "customers/CustomerDraft.h"
#include "customers/CustomerRecords.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QSqlQuery>
#include <QTest>
#include <functional>

using namespace kivotra;
using namespace kivotra::test;

namespace {
// Inserts straight into Gomast without SaveCustomer(), so there is no handling of taken numbers
// here. Returns the row's Num, which is not the customer number Gono.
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

    // start counts from 1, and count is the most characters taken: a shorter text gives what there
    // is, and a start past the end gives an empty number.
    void cardNumberIsCutFromTheCollectedText_data()
    {
        QTest::addColumn<QString>("collected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("number");
        QTest::newRow("whole") << "00042" << 1 << 5 << "00042";
        QTest::newRow("shorter text") << "42" << 1 << 5 << "42";
        // The seventh character is the first 0 after ";12345", so five characters from there give
        // 00042 and leave out the closing mark.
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
        // A width of 0 means no padding.
        QCOMPARE(NextCustomerNumber(Store(), 0), QString("10"));
        // Past the width, text order would put 999 after 1000: count from the highest.
        addCustomer("999");
        // 1000 is wider than the three digits asked for below and still has to count as the
        // highest. VIP-1 is not a number and is passed over.
        addCustomer("1000");
        addCustomer("VIP-1");
        QCOMPARE(NextCustomerNumber(Store(), 3), QString("1001"));
    }

    void lookupsAndNames()
    {
        const qint64 num = addCustomer("00042", "Kim");
        QCOMPARE(FindCustomerByGono(Store(), "00042"), std::optional<qint64>(num));
        // The lookup compares the stored text exactly: it neither pads a short number nor trims a
        // blank, so callers have to bring the number into its stored form first.
        QCOMPARE(FindCustomerByGono(Store(), "42"), std::nullopt);
        QCOMPARE(FindCustomerByGono(Store(), "00042 "), std::nullopt);
        // Names, unlike numbers, are compared without regard to case.
        QVERIFY(CustomerNameExists(Store(), "KIM"));
        QVERIFY(!CustomerNameExists(Store(), "Lee"));
        // The values a new customer starts with: level, permission, first date and, below, a visit
        // count of 1.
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
        // Takes the sale's own amounts off the customer's totals: 50000 - 10000 = 40000, 3000 -
        // 800 = 2200 and 2500 - 2000 = 500. Incount and LastDate stay as they were, although the
        // row is gone.
        DeleteSale(Store(), num, sale);
        QSqlQuery q = Exec(Store(), "SELECT Outpay, BonusJanPay, MiPay, Incount, LastDate FROM Gomast");
        QVERIFY(q.next());
        QCOMPARE(QList<double>(
                     {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()}),
                 QList<double>({40000.0, 2200.0, 500.0, 4.0}));
        QCOMPARE(q.value(4).toString(), QString("2026-12-01"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), 0);
        // A row that is gone changes nothing.
        QVERIFY_THROWS_EXCEPTION(InputRefused, DeleteSale(Store(), num, sale));
        // A second subtraction would have left 30000.
        QCOMPARE(scalar("SELECT Outpay FROM Gomast").toDouble(), 40000.0);
    }

    void deletingACustomerTakesItsHistory()
    {
        const qint64 a = addCustomer("00001");
        addCustomer("00002");
        // Two sales belong to the customer to be deleted and one to the other customer, whose row
        // has to survive.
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
        // The result is the number actually stored, which may differ from the one asked for when
        // that is too long.
        QCOMPARE(RenumberCustomer(Store(), "00012", "00099"), QString("00099"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut WHERE Gono = '00099'").toInt(), 3);
        QVERIFY(FindCustomerByGono(Store(), "00099"));
        // An empty result means the number belongs to another customer. The customer and all three
        // sales then keep the old number.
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
        // Cut to ten characters this is 1234567890, which the second customer holds already.
        // Checking only the uncut number would miss the clash.
        QCOMPARE(RenumberCustomer(Store(), "00012", "123456789012"), std::nullopt);
        QCOMPARE(scalar("SELECT Gono FROM InOut").toString(), QString("00012"));
        // The first ten characters are 5555566666. The history must carry this cut form too, or it
        // would no longer match its customer.
        QCOMPARE(RenumberCustomer(Store(), "00012", "555556666677"), QString("5555566666"));
        QCOMPARE(scalar("SELECT Gono FROM InOut").toString(), QString("5555566666"));
        QVERIFY(FindCustomerByGono(Store(), "5555566666"));
    }

    // What another counter deleted meanwhile is refused with the message,
    // and nothing is written.
    void refusedWhenAnotherCounterDeletedIt_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("delete the customer") << "delete customer" << CustomerGoneMessage;
        QTest::newRow("delete a sale of it") << "delete sale" << CustomerGoneMessage;
        // Here the customer still exists and only the sale is gone, so the message is the other
        // one.
        QTest::newRow("delete a sale of another") << "delete other's sale" << SaleGoneMessage;
        // A missing customer throws, unlike a taken number, for which RenumberCustomer() returns
        // an empty result.
        QTest::newRow("renumber it") << "renumber" << CustomerGoneMessage;
        QTest::newRow("correct its total") << "correct total" << CustomerGoneMessage;
        QTest::newRow("save its form") << "save form" << CustomerGoneMessage;
    }
    void refusedWhenAnotherCounterDeletedIt()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        const qint64 gone = addCustomer("00001");
        const qint64 other = addCustomer("00002");
        const qint64 sale = InsertRecord(Store(), "InOut", {{"Gono", "00001"}, {"OutPay", 1000.0}});
        const qint64 othersSale = InsertRecord(Store(), "InOut", {{"Gono", "00002"}, {"OutPay", 700.0}});
        // Loaded before the delete, as a form opened earlier would be. stored keeps the values as
        // loaded and draft gets the operator's change.
        QVariantMap draft = *LoadCustomer(Store(), gone);
        const QVariantMap stored = draft;
        draft["Memo"] = "메모";
        // Removes the customer together with its sale, so each operation below meets a record that
        // is no longer there.
        DeleteCustomer(Store(), gone);
        // The keys have to match the texts in the data rows. The lambdas refer to the locals of
        // this test and are called only while it runs.
        const QHash<QString, std::function<void()>> operations = {
            {"delete customer", [&] { DeleteCustomer(Store(), gone); }},
            {"delete sale", [&] { DeleteSale(Store(), gone, sale); }},
            {"delete other's sale", [&] { DeleteSale(Store(), other, sale); }},
            {"renumber", [&] { RenumberCustomer(Store(), "00001", "00003"); }},
            {"correct total", [&] { ChangeCustomerTotal(Store(), gone, "Outpay", 0, 5000); }},
            {"save form", [&] { SaveCustomer(Store(), draft, stored); }},
        };
        try {
            // A key without an entry would give an empty function, and calling that throws
            // std::bad_function_call, which the handler below does not catch.
            operations[operation]();
            QFAIL("not refused");
        } catch (const InputRefused &e) {
            QCOMPARE(e.message(), message);
        }
        // Only the second customer and its sale remain, so the refused operation neither changed
        // them nor brought the deleted rows back, as a saved form might.
        QCOMPARE(texts("SELECT Gono FROM Gomast"), QStringList{"00002"});
        QCOMPARE(texts("SELECT Num FROM InOut"), QStringList{QString::number(othersSale)});
    }

    // The form was opened before another counter sold to the customer and
    // renumbered it: saving it writes what the operator changed and keeps
    // the rest as the other counter left it; a total the operator corrected
    // moves by the correction.
    void savingAFormKeepsWhatOtherCountersDid_data()
    {
        QTest::addColumn<double>("typedOutpay");
        QTest::addColumn<double>("storedOutpay");
        QTest::newRow("total left alone") << 10000.0 << 15000.0;
        // The operator raised 10000 to 12000, a correction of 2000. The other counter has
        // meanwhile brought the stored total to 15000, so the save has to give 17000, not 12000.
        QTest::newRow("total corrected") << 12000.0 << 17000.0;
    }
    void savingAFormKeepsWhatOtherCountersDid()
    {
        QFETCH(double, typedOutpay);
        QFETCH(double, storedOutpay);
        const qint64 num = addCustomer("00001", "Kim");
        UpdateRecord(Store(), "Gomast", num, {{"Outpay", 10000.0}});
        QVariantMap draft = *LoadCustomer(Store(), num);
        // SaveCustomer() compares the draft with this copy to find what the operator changed, so
        // it has to be taken before the draft is edited.
        const QVariantMap stored = draft;
        draft["Memo"] = "단골";
        draft["Outpay"] = typedOutpay;

        // The other counter's sale and renumbering reach the store after the form was loaded, so
        // the draft still holds the old total and the number 00001.
        Exec(Store(), "UPDATE Gomast SET Outpay = Outpay + 5000 WHERE Num = ?", {num});
        QCOMPARE(RenumberCustomer(Store(), "00001", "00077"), QString("00077"));
        QCOMPARE(SaveCustomer(Store(), draft, stored), num);

        QCOMPARE(scalar("SELECT Outpay FROM Gomast").toDouble(), storedOutpay);
        // The new number stays because the operator did not touch it in the draft, while the
        // changed memo is written.
        QCOMPARE(scalar("SELECT Gono || Memo FROM Gomast").toString(), QString("00077단골"));
    }

    // Two counters register a new customer with the same number at once: the
    // second takes the next free number, or, for a card's number, is refused.
    void aNewNumberIsNeverIssuedTwice()
    {
        addCustomer("00001", "Ahn");
        // Both drafts ask for a number before either is saved, so both get 00002.
        QVariantMap first = NewCustomerValues(NextCustomerNumber(Store(), 5), "Kim", QDate(2026, 12, 15));
        QVariantMap second = NewCustomerValues(NextCustomerNumber(Store(), 5), "Lee", QDate(2026, 12, 15));
        QVariantMap card = NewCustomerValues("00002", "Park", QDate(2026, 12, 15));
        SaveCustomer(Store(), first, {}, TakenNumber::TakeNext);
        // 00002 is taken by now. SaveCustomer() moves on to 00003 and writes it into the draft,
        // where the caller can read the number really given.
        SaveCustomer(Store(), second, {}, TakenNumber::TakeNext);
        QCOMPARE(first["Gono"].toString(), QString("00002"));
        QCOMPARE(second["Gono"].toString(), QString("00003"));
        // A card carries its number already, so another one can't be put in its place and the save
        // is refused. The list below shows that no row was added for it.
        QVERIFY_THROWS_EXCEPTION(InputRefused, SaveCustomer(Store(), card, {}, TakenNumber::Refuse));
        QCOMPARE(texts("SELECT Gono || gName FROM Gomast ORDER BY Gono"),
                 QStringList({"00001Ahn", "00002Kim", "00003Lee"}));
    }

    void phoneCleanUp()
    {
        const qint64 a = addCustomer("00001");
        const qint64 b = addCustomer("00002");
        // The first number lacks an area code and gets the 02 passed to the call; the second has
        // its own prefix and gets only its hyphens.
        UpdateRecord(Store(), "Gomast", a, {{"Tel1", "9876-5432"}, {"HP", "01098765432"}});
        // Neither text can be read as a full phone number, so both have to come out exactly as
        // they went in.
        UpdateRecord(Store(), "Gomast", b, {{"Tel1", "모름"}, {"HP", "0255577"}});
        QList<int> seen;
        CleanPhoneNumbers(Store(), "02", [&](int done, int total) {
            // A failed comparison leaves only the lambda, before the count is noted, so the list
            // checked below comes out short as well.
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
