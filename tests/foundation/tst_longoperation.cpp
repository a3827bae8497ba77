#include "foundation/LongOperation.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// Writes customers one by one in one transaction, reporting after each.
LongOperation addingCustomers(int rows, bool cancellable, QList<bool> *runningInside = nullptr)
{
    return {cancellable, [=](const ProgressReport &report) {
                Transaction tx(Store());
                for (int i = 1; i <= rows; ++i) {
                    InsertRecord(Store(), "Gomast", {{"Gono", QString::number(i)}});
                    if (runningInside)
                        *runningInside << LongOperationRunning();
                    report(i, rows);
                }
                tx.commit();
            }};
}

} // namespace

class TstLongOperation : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

private Q_SLOTS:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    void stopsOnlyWhatMayStop_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::addColumn<int>("stopAt"); // the report whose observer says stop; 0 never
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("reports");
        QTest::newRow("runs through") << true << 0 << int(OperationOutcome::Done) << 4 << 4;
        QTest::newRow("stopped half-way stores nothing")
            << true << 2 << int(OperationOutcome::Cancelled) << 0 << 2;
        QTest::newRow("stopped at the last row stores nothing")
            << true << 4 << int(OperationOutcome::Cancelled) << 0 << 4;
        QTest::newRow("not cancellable runs through") << false << 2 << int(OperationOutcome::Done) << 4 << 4;
    }
    void stopsOnlyWhatMayStop()
    {
        QFETCH(bool, cancellable);
        QFETCH(int, stopAt);
        QList<bool> running;
        QList<std::pair<int, int>> seen;
        const OperationOutcome result =
            RunOperation(addingCustomers(4, cancellable, &running), [&](int done, int total) {
                seen << std::pair{done, total};
                return done != stopAt;
            });
        QFETCH(int, outcome);
        QFETCH(int, stored);
        QFETCH(int, reports);
        QCOMPARE(int(result), outcome);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Gomast").toInt(), stored);
        QCOMPARE(seen.size(), reports);
        QCOMPARE(seen.first(), (std::pair{1, 4}));
        QVERIFY(!running.contains(false));
        QVERIFY(!LongOperationRunning());
    }

    void storeFailurePassesThroughAndEndsTheRun()
    {
        const LongOperation failing{true, [](const ProgressReport &report) {
                                        Transaction tx(Store());
                                        InsertRecord(Store(), "Gomast", {{"Gono", "1"}});
                                        report(1, 2);
                                        Exec(Store(), "UPDATE NoSuchTable SET x = 1");
                                        tx.commit();
                                    }};
        QVERIFY_THROWS_EXCEPTION(StoreError, RunOperation(failing, {}));
        QVERIFY(!LongOperationRunning());
        QCOMPARE(scalar("SELECT COUNT(*) FROM Gomast").toInt(), 0);
    }
};

QTEST_MAIN(TstLongOperation)
#include "tst_longoperation.moc"
