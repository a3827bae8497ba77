#include "text/DateText.h"

#include <QTest>

using namespace kivotra;

class TstDateText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void weekdays()
    {
        // 2011-05-01 was a Sunday.
        const QStringList week{"일", "월", "화", "수", "목", "금", "토"};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(KoreanWeekdayName(QDate(2011, 5, 1).addDays(i)), week[i]);
        QCOMPARE(KoreanWeekdayName(QDate(2024, 2, 29)), QStringLiteral("목"));
    }

    void dateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("complete") << "2011-05-02" << true;
        QTest::newRow("leap day") << "2024-02-29" << true;
        QTest::newRow("no leading zeros") << "2011-5-2" << false;
        QTest::newRow("one leading zero missing") << "2011-05-2" << false;
        QTest::newRow("no such day") << "2011-02-30" << false;
        QTest::newRow("not a leap year") << "2023-02-29" << false;
        QTest::newRow("month 13") << "2011-13-01" << false;
        QTest::newRow("empty date box") << "    -  -  " << false;
        QTest::newRow("half-filled date box") << "2011-05-  " << false;
        QTest::newRow("other separator") << "2011/05/02" << false;
        QTest::newRow("blanks around") << " 2011-05-02 " << true;
        QTest::newRow("with a time") << "2011-05-02 10:00" << false;
        QTest::newRow("empty") << "" << false;
    }
    void dateText()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(IsDateText(text), expected);
    }

    void isoDate()
    {
        QCOMPARE(FormatIsoDate(QDate(2011, 5, 2)), QStringLiteral("2011-05-02"));
        QCOMPARE(FormatIsoDate(QDate(999, 12, 31)), QStringLiteral("0999-12-31"));
        QVERIFY(IsDateText(FormatIsoDate(QDate(2030, 1, 9))));
    }
};

QTEST_GUILESS_MAIN(TstDateText)
#include "tst_datetext.moc"
