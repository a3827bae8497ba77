/*
 * Checks the span between two moments in whole seconds, minutes and days. Each case sets a start
 * and an end on TDTCalc, then reads the three totals, which are separate measures of the whole
 * span and not parts to be added up. Fractions are cut toward zero in both directions.
 */
#include "calendar/DTCalc.h"

#include <QTest>

using namespace kivotra;

class TstDTCalc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void spans_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<qint64>("days");

        const QDateTime base(QDate(2024, 2, 28), QTime(12, 0));
        // The LL suffix matters: a value must have exactly the type of its column, here qint64.
        QTest::newRow("same moment") << base << base << 0LL << 0LL << 0LL;
        QTest::newRow("just short of a second") << base << base.addMSecs(999) << 0LL << 0LL << 0LL;
        QTest::newRow("59.999 seconds") << base << base.addMSecs(59999) << 59LL << 0LL << 0LL;
        // From 02-28 noon to a second before 03-01 noon: 172799 s is 2879.98 minutes and 1.99
        // days, cut to 2879 and 1.
        QTest::newRow("over a leap day") << base << base.addDays(2).addSecs(-1) << 172799LL << 2879LL << 1LL;
        // -129600 s is -1.5 days and gives -1; rounding down would give -2.
        QTest::newRow("one and a half days back") << base << base.addSecs(-129600) << -129600LL << -2160LL << -1LL;
        QTest::newRow("a second short of a day back")
            << base << base.addSecs(-86399) << -86399LL << -1439LL << 0LL;
        // 30 * 365 days plus 8 leap days make 10958, times 86400 s.
        QTest::newRow("thirty years") << QDateTime(QDate(1995, 1, 1), QTime(0, 0))
                                      << QDateTime(QDate(2025, 1, 1), QTime(0, 0)) << 946771200LL << 15779520LL
                                      << 10958LL;
    }
    void spans()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(qint64, seconds);
        QFETCH(qint64, minutes);
        QFETCH(qint64, days);
        TDTCalc c;
        c.setStartTime(start);
        c.setEndTime(end);
        QCOMPARE(c.TotalSeconds(), seconds);
        QCOMPARE(c.TotalMinutes(), minutes);
        QCOMPARE(c.TotalDays(), days);
    }

    // Either setting recomputes: a new start alone measures to the old end.
    void startAloneMeasuresToPreviousEnd()
    {
        TDTCalc c;
        const QDateTime end(QDate(2024, 5, 1), QTime(10, 0));
        c.setStartTime(end.addSecs(-30));
        c.setEndTime(end);
        QCOMPARE(c.TotalSeconds(), 30);
        // The end isn't set again, so 90 s shows that the stored one was used; 90 s is one whole
        // minute.
        c.setStartTime(end.addSecs(-90));
        QCOMPARE(c.TotalSeconds(), 90);
        QCOMPARE(c.TotalMinutes(), 1);
    }
};

QTEST_GUILESS_MAIN(TstDTCalc)
#include "tst_dtcalc.moc"
