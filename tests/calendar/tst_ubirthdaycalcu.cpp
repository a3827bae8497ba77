/*
 * Drives the window that recalculates this year's birthday and age for the customer rows in
 * Gomast. Each test gets a fresh store and a clock fixed in 2033, opens the form, and clicks its
 * buttons. A click on btnOk returns only when the run has ended, so results can be checked right
 * after it. Anything meant to happen during the run must therefore be queued before that click.
 */
#include "calendar/uBirthDayCalcu.h"
#include "foundation/Clock.h"
#include "store/CreateDB.h"
#include "store/Records.h"

#include "support/TestStore.h"
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace kivotra;
using namespace kivotra::test;

class TstUBirthDayCalcu : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        Clock::setFixed(QDateTime(QDate(2033, 3, 1), QTime(9, 0)));
    }
    void cleanup()
    {
        Clock::setFixed(std::nullopt);
        store.reset();
    }

    void tidyRewritesEveryRowAndReportsCompletion()
    {
        // Three identical birthdays, so one count over the expected values shows that no row was
        // skipped.
        for (const char *gono : {"00001", "00002", "00003"})
            InsertRecord(Store(), "Gomast", {{"Gono", gono}, {"BirthDay", "1970-08-15"}, {"BEm", "음"}});
        TFrmBirthDayCalcu form;
        QCOMPARE(form.windowTitle(), QString("금년 생일 정리"));
        form.show();
        auto *gauge = form.findChild<QProgressBar *>("Gauge1");
        // The gauge stays hidden although the form is shown; only a run with rows brings it up.
        QVERIFY(gauge && gauge->isHidden());

        QTest::mouseClick(form.findChild<QPushButton *>("btnOk"), Qt::LeftButton);

        QCOMPARE(store->prompter.shown, QStringList{"완료 되었습니다."});
        QVERIFY(gauge->isVisible());
        QCOMPARE(gauge->maximum(), 3);
        QCOMPARE(gauge->value(), 3);
        // Lunar 08-15 falls on 8 September in 2033. The age counts the birth year as one: 2033 -
        // 1970 + 1 = 64.
        QSqlQuery q = Exec(Store(), "SELECT COUNT(*) FROM Gomast WHERE YbirthDay = '2033-09-08' AND Nai = 64");
        q.next();
        QCOMPARE(q.value(0).toInt(), 3);
    }

    // With no rows the completion message still comes, but the gauge is never brought up.
    void emptyTableStillCompletes()
    {
        TFrmBirthDayCalcu form;
        form.show();
        QTest::mouseClick(form.findChild<QPushButton *>("btnOk"), Qt::LeftButton);
        QCOMPARE(store->prompter.shown, QStringList{"완료 되었습니다."});
        QVERIFY(form.findChild<QProgressBar *>("Gauge1")->isHidden());
    }

    // The close button stops the run while it goes: nothing is stored and
    // the window stays open, its button "닫기" again.
    void closeButtonCancelsARunningRun()
    {
        for (int i = 1; i <= 300; ++i)
            InsertRecord(Store(), "Gomast",
                         {{"Gono", QString::number(i)}, {"BirthDay", "1970-08-15"}, {"BEm", "음"}});
        TFrmBirthDayCalcu form;
        form.show();
        auto *close = form.findChild<QPushButton *>("BitBtn2");
        QString captionDuringRun;
        // Queued before the click on btnOk, which blocks until the run is over. The timer can fire
        // only when the run lets events through, and then it presses the button in mid-run.
        QTimer::singleShot(0, &form, [&] {
            captionDuringRun = close->text();
            QTest::mouseClick(close, Qt::LeftButton);
        });
        QTest::mouseClick(form.findChild<QPushButton *>("btnOk"), Qt::LeftButton);
        // The caption read by the timer proves that the click came during the run; before or after
        // it the button would have read "닫기".
        QCOMPARE(captionDuringRun, QString("취소"));
        QVERIFY(store->prompter.shown.isEmpty());
        QVERIFY(form.isVisible());
        QCOMPARE(close->text(), QString("닫기"));
        // Rows already worked out before the cancel must not be stored either, so the count is
        // zero and not merely below 300.
        QSqlQuery q = Exec(Store(), "SELECT COUNT(*) FROM Gomast WHERE YbirthDay = '2033-09-08'");
        q.next();
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // The same button with no run going: here it closes the window instead of cancelling.
    void closeButtonCloses()
    {
        TFrmBirthDayCalcu form;
        form.show();
        QTest::mouseClick(form.findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }
};

QTEST_MAIN(TstUBirthDayCalcu)
#include "tst_ubirthdaycalcu.moc"
