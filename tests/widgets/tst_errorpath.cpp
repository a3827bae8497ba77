#include "store/StoreError.h"
#include "support/ScriptedPrompter.h"
#include "widgets/WidgetLongOperation.h"
#include "widgets/WidgetStoreOperation.h"

#include <QProgressBar>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;
using Box = ScriptedPrompter::Box;

class TstErrorPath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aCompletedOperationGivesItsResultAndShowsNothing()
    {
        ScriptedPrompter prompter;
        int runs = 0;
        QVERIFY(RunStoreOperation([&] { ++runs; }));
        QCOMPARE(RunStoreOperation([] { return QStringLiteral("00012"); }), std::optional<QString>("00012"));
        QCOMPARE(runs, 1);
        QVERIFY(prompter.boxes.isEmpty());
    }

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

    void whatIsNotAnOperationErrorIsNotSwallowed()
    {
        ScriptedPrompter prompter;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, RunStoreOperation([] { throw std::logic_error("bug"); }));
        QVERIFY(prompter.boxes.isEmpty());
    }
};

QTEST_MAIN(TstErrorPath)
#include "tst_errorpath.moc"
