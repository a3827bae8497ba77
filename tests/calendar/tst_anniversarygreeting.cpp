/*
 * Checks which stored customers get a birthday or anniversary greeting on a given day, and its
 * exact wording. Qt Test calls init and cleanup around each data row, so every case starts with a
 * new store. A case writes the day window to Setup, adds one customer, then asks for the greeting
 * with a fixed date, so the result doesn't hang on the machine's clock. The code under test reads
 * through Store(), not through the store member.
 */
#include "calendar/AnniversaryGreeting.h"
#include "store/CreateDB.h"
#include "store/Records.h"

#include "support/TestStore.h"
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

class TstAnniversaryGreeting : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

private Q_SLOTS:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    // Today is 2024-05-10; the window of days comes from the settings record.
    void greetingOfAStoredCustomer_data()
    {
        QTest::addColumn<QVariant>("eventChk");
        QTest::addColumn<QString>("yBirthDay");
        QTest::addColumn<QString>("yMarryDay");
        QTest::addColumn<QString>("secondLine"); // empty: no greeting

        // With a window of 1 the greeting runs from one day before to one day after, both ends
        // included: 05-09 to 05-11 greet, 05-08 and 05-12 don't.
        QTest::newRow("1: yesterday") << QVariant(1) << "2024-05-09"
                                      << ""
                                      << "생일[2024-05-09] 을 축하드립니다.";
        QTest::newRow("1: today") << QVariant(1) << "2024-05-10"
                                  << ""
                                  << "생일[2024-05-10] 을 축하드립니다.";
        QTest::newRow("1: tomorrow") << QVariant(1) << "2024-05-11"
                                     << ""
                                     << "생일[2024-05-11] 을 축하드립니다.";
        QTest::newRow("1: two days on") << QVariant(1) << "2024-05-12"
                                        << ""
                                        << "";
        QTest::newRow("1: two days ago") << QVariant(1) << "2024-05-08"
                                         << ""
                                         << "";
        // A window of 0 still greets on the day itself; it doesn't switch greetings off.
        QTest::newRow("0: today") << QVariant(0) << "2024-05-10"
                                  << ""
                                  << "생일[2024-05-10] 을 축하드립니다.";
        QTest::newRow("0: tomorrow") << QVariant(0) << "2024-05-11"
                                     << ""
                                     << "";
        // A null EventChk acts like 1, not like 0, so tomorrow's birthday is greeted.
        QTest::newRow("unset window is one day") << QVariant() << "2024-05-11"
                                                 << ""
                                                 << "생일[2024-05-11] 을 축하드립니다.";
        // The birthday lies far outside the window, so the line must name the anniversary alone.
        QTest::newRow("anniversary only") << QVariant(1) << "2024-08-01"
                                          << "2024-05-09"
                                          << "기념일[2024-05-09] 을 축하드립니다.";
        // Both events share one line, birthday first, joined by a bare carriage return, with a
        // different particle after the last date.
        QTest::newRow("both due") << QVariant(1) << "2024-05-10"
                                  << "2024-05-11"
                                  << "생일[2024-05-10] 과\r기념일[2024-05-11] 를 축하드립니다.";
        // 2023 has no 29 February, and the second text lacks the zero in its month; both count as
        // no date and raise no error.
        QTest::newRow("not a date") << QVariant(1) << "2023-02-29"
                                    << "2024-5-10"
                                    << "";
    }
    void greetingOfAStoredCustomer()
    {
        QFETCH(QVariant, eventChk);
        QFETCH(QString, yBirthDay);
        QFETCH(QString, yMarryDay);
        QFETCH(QString, secondLine);
        // UPDATE changes only rows that exist, so this relies on the new store already holding a
        // Setup record.
        Exec(Store(), "UPDATE Setup SET EventChk = ?", {eventChk});
        const qint64 num = InsertRecord(
            Store(), "Gomast",
            {{"Gono", "00001"}, {"gName", "홍길동"}, {"YbirthDay", yBirthDay}, {"YMarryDay", yMarryDay}});

        const auto g = GreetingForCustomer(Store(), num, QDate(2024, 5, 10));
        // QCOMPARE leaves the function on a mismatch, so the texts below are read only when a
        // greeting was both expected and returned.
        QCOMPARE(g.has_value(), !secondLine.isEmpty());
        if (g) {
            QCOMPARE(g->firstLine, QString("홍길동님의"));
            QCOMPARE(g->secondLine, secondLine);
        }
    }

    void unknownCustomerGetsNoGreeting() { QVERIFY(!GreetingForCustomer(Store(), 42, QDate(2024, 5, 10))); }
};

QTEST_GUILESS_MAIN(TstAnniversaryGreeting)
#include "tst_anniversarygreeting.moc"
