/*
 * Checks how failures inside store operations reach the operator. The tests hand small functions
 * to RunStoreOperation and RunLongOperation and look at the boxes that a scripted prompter
 * recorded. Expected failures become one box each and an empty result, while other exceptions pass
 * through to the caller. One test restarts a real PostgreSQL server to see that the connection
 * recovers.
 */
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreConnection.h"
#include "store/StoreError.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"
#include "widgets/WidgetLongOperation.h"
#include "widgets/WidgetStoreOperation.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;
using Box = ScriptedPrompter::Box;

class TstErrorPath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An operation without a result gives a bool, one with a result gives an optional holding its
    // value.
    void aCompletedOperationGivesItsResultAndShowsNothing()
    {
        ScriptedPrompter prompter;
        int runs = 0;
        QVERIFY(RunStoreOperation([&] { ++runs; }));
        QCOMPARE(RunStoreOperation([] { return QStringLiteral("00012"); }), std::optional<QString>("00012"));
        QCOMPARE(runs, 1);
        QVERIFY(prompter.boxes.isEmpty());
    }

    // A StoreError calls for an error box, an InputRefused for a warning, since there the
    // operator's input is the cause.
    void aFailureIsShownByItsKind_data()
    {
        QTest::addColumn<bool>("refusal");
        QTest::addColumn<int>("box");
        QTest::newRow("store error") << false << int(Box::Error);
        QTest::newRow("input refused") << true << int(Box::Warning);
    }
    void aFailureIsShownByItsKind()
    {
        QFETCH(bool, refusal);
        QFETCH(int, box);
        ScriptedPrompter prompter;
        const QString text = QStringLiteral("고객 자료가 없습니다.");
        auto fail = [&] {
            if (refusal)
                throw InputRefused(text);
            throw StoreError(text);
        };
        // A store failure also leaves a line for support; an operator's typing does not.
        for (int i = 0; i < 3 && !refusal; ++i)
            QTest::ignoreMessage(QtWarningMsg, "operation failed: 고객 자료가 없습니다.");
        QVERIFY(!RunStoreOperation(fail));
        // The return value makes this the form that gives an optional, which has to come back
        // empty after a failure.
        QVERIFY(!RunStoreOperation([&] {
                     fail();
                     return 1;
                 }).has_value());
        // A long run shows what stopped it after the run, still by its kind.
        QProgressBar bar;
        QCOMPARE(RunLongOperation({false, [&](const ProgressReport &) { fail(); }}, bar), LongRunResult::Failed);
        QCOMPARE(prompter.boxes.size(), 3);
        for (const ScriptedPrompter::Shown &shown : prompter.boxes) {
            QCOMPARE(int(shown.box), box);
            QCOMPARE(shown.text, text);
        }
    }

    // A failure without a word still tells the operator something.
    void anEmptyMessageIsNeverShown()
    {
        ScriptedPrompter prompter;
        // The pattern wants at least one character after the colon, so the log line may not be
        // empty either.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("operation failed: .+"));
        QVERIFY(!RunStoreOperation([] { throw StoreError(QString()); }));
        QCOMPARE(prompter.boxes.size(), 1);
        QVERIFY(!prompter.boxes.first().text.trimmed().isEmpty());
    }

    // A read run straight on the store across a server's restart: the first
    // fails naming the server, the next reconnects and reads.
    void theNextOperationAfterARestartReconnects()
    {
        PostgresServer server;
        TestFolders folders;
        server.emptyDatabase("shop");
        // Points the program's store at the test server, so Store() below reaches the "shop"
        // database.
        RegisterServerAlias("Kivotra", server.alias("shop"));
        QVERIFY(CreateMissingTables());
        InsertRecord(Store(), "Gomast", {{"Gono", "00001"}, {"gName", "김철수"}});
        // The same read runs before and after the reconnect, so only the state of the connection
        // differs.
        const auto read = [] {
            QSqlQuery q = Exec(Store(), "SELECT gName FROM Gomast WHERE Gono = ?", {"00001"});
            return q.next() ? q.value(0).toString() : QString();
        };
        // The restart ends the connection that Store() still holds, so the next read has to fail.
        server.restart(PostgresServer::Restart::Fast);
        ScriptedPrompter prompter;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("operation failed: .+"));
        QVERIFY(!RunStoreOperation(read));
        QCOMPARE(prompter.boxes.size(), 1);
        QVERIFY2(prompter.boxes.first().text.contains(ServerName(Store())),
                 qPrintable(prompter.boxes.first().text));
        // No explicit reopening is needed between the two reads, and the second one adds no box.
        QCOMPARE(RunStoreOperation(read), std::optional<QString>("김철수"));
        QCOMPARE(prompter.boxes.size(), 1);
        // Closed while the server object still exists; that object is destroyed at the end of this
        // test.
        CloseStore();
    }

    // A logic_error is a programming mistake, so it must reach the caller and show no box to the
    // operator.
    void whatIsNotAnOperationErrorIsNotSwallowed()
    {
        ScriptedPrompter prompter;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, RunStoreOperation([] { throw std::logic_error("bug"); }));
        QVERIFY(prompter.boxes.isEmpty());
    }
};

QTEST_MAIN(TstErrorPath)
#include "tst_errorpath.moc"
