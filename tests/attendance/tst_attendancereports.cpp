/*
 * Checks the daily, personal and monthly reports by what a reader would see: each is built from
 * the store, written to a PDF and read back as lines of text. The init rows are chosen so that the
 * reports must separate members, days and periods, and the expected lines depend on them. The
 * clock is fixed because the printing time appears on the page.
 */
#include "attendance/Attendance.h"
#include "attendance/AttendanceReports.h"
#include "attendance/Staff.h"
#include "foundation/Clock.h"
#include "store/CreateDB.h"
#include "store/Records.h"

#include "support/PdfText.h"
#include "support/StaffMembers.h"
#include "support/TestStore.h"

#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

class TstAttendanceReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

    // A report with nothing to show yields no document, and this returns an empty list; the tests
    // use isEmpty() for that case.
    QStringList linesOf(AttendanceReportKind kind, const QDate &reference, const QString &name = {})
    {
        const std::optional<report::Document> document = AttendanceReport(Store(), kind, reference, name);
        if (!document)
            return {};
        const QString pdf = store->folders.file("report.pdf");
        report::WritePdf(*document, pdf);
        QStringList lines;
        for (const QString &page : PdfPagesText(pdf))
            lines += SqueezedLines(page);
        return lines;
    }

    // Both calls are needed before the same member can start another span, since a second check-in
    // while one is open is refused.
    static void work(qint64 staff, const QString &in, const QString &out)
    {
        CheckIn(Store(), staff, at(in));
        CheckOut(Store(), staff, at(out));
    }

private Q_SLOTS:
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2026, 3, 31), QTime(17, 1, 2)));
        store = std::make_unique<TestStore>();
        // Two members share a name; the third has a row outside the month.
        for (const char *name : {"김철수", "이영희", "김철수"})
            AddStaff(name);
        // The numbers 1, 2 and 3 are the members in the order added above, which holds because the
        // store is new for each test.
        work(1, "2026-03-10 09:10:00", "2026-03-10 18:20:00");
        work(1, "2026-03-10 19:00:00", "2026-03-10 21:30:00"); // twice on one day
        work(1, "2026-03-11 09:10:00", "2026-03-11 18:20:00");
        work(3, "2026-03-12 09:10:00", "2026-03-12 18:20:00");
        work(2, "2026-03-10 22:00:00", "2026-03-11 06:00:00");
        work(3, "2026-02-28 09:00:00", "2026-02-28 10:00:00"); // before the month
        CheckIn(Store(), 2, at("2026-03-31 09:00:00"));        // still open
    }
    // The fixed time outlives the store, so it has to be released or it would carry over into
    // whatever runs next.
    void cleanup()
    {
        store.reset();
        Clock::setFixed(std::nullopt);
    }

    void monthBack_data()
    {
        QTest::addColumn<QDate>("reference");
        QTest::addColumn<QString>("from");
        // The period starts one day after the same day of the month before: April 20 gives April
        // 21. March 31 falls back to February 29 in a leap year, hence March 1.
        QTest::newRow("mid month") << QDate(2008, 5, 20) << "2008-04-21";
        QTest::newRow("leap February") << QDate(2008, 3, 31) << "2008-03-01";
        QTest::newRow("new year") << QDate(2026, 1, 15) << "2025-12-16";
    }
    void monthBack()
    {
        QFETCH(QDate, reference);
        QFETCH(QString, from);
        const AttendancePeriod period = MonthBack(reference);
        QCOMPARE(period.from, from);
        QCOMPARE(period.to, reference.toString("yyyy-MM-dd"));
    }

    void daily()
    {
        const QStringList lines = linesOf(AttendanceReportKind::Daily, QDate(2026, 3, 10));
        const QString all = lines.join('\n');
        for (const char *text : {"출퇴근 기록부", "2026-03-31 17:01:02", "담당", "원장", "결", "재"})
            QVERIFY2(all.contains(QString::fromUtf8(text)), text);
        QVERIFY(lines.contains("사원번호 사원성명 출근시간 퇴근시간 근무시간"));
        // 550 minutes are 9.1666... hours, printed as 9.17.
        const int first = lines.indexOf("0001 김철수 2026-03-10 09:10:00 2026-03-10 18:20:00 9.17");
        QVERIFY(first > 0);
        // Two spans on one day stay two lines, and the night shift is listed under the 10th
        // although it ended on the 11th.
        QCOMPARE(lines.mid(first + 1, 2),
                 (QStringList{"0001 김철수 2026-03-10 19:00:00 2026-03-10 21:30:00 2.50",
                              "0002 이영희 2026-03-10 22:00:00 2026-03-11 06:00:00 8.00"}));
        QVERIFY(linesOf(AttendanceReportKind::Daily, QDate(2026, 3, 9)).isEmpty()); // "정보가 없습니다."
    }

    void personalListsEveryMemberOfTheName()
    {
        const QStringList lines = linesOf(AttendanceReportKind::Personal, QDate(2026, 3, 31), "김철수");
        QVERIFY(lines.contains("김철수 출퇴근 기록부[2026-03-01~2026-03-31]"));
        QVERIFY(lines.contains("월일 요일 출근시간 퇴근시간 근무시간"));
        const int first = lines.indexOf("2026-03-10 화 2026-03-10 09:10:00 2026-03-10 18:20:00 9.17");
        QVERIFY(first > 0);
        // Rows of both members named 김철수 come together by date. The total is 1800 minutes, so
        // 30.00; adding the printed figures would give 30.01. The February row lies before the
        // period.
        QCOMPARE(lines.mid(first + 1, 4),
                 (QStringList{"2026-03-10 화 2026-03-10 19:00:00 2026-03-10 21:30:00 2.50",
                              "2026-03-11 수 2026-03-11 09:10:00 2026-03-11 18:20:00 9.17",
                              "2026-03-12 목 2026-03-12 09:10:00 2026-03-12 18:20:00 9.17", "합계 30.00"}));
        // Part of a name matches nobody.
        QVERIFY(linesOf(AttendanceReportKind::Personal, QDate(2026, 3, 31), "김철").isEmpty());
    }

    void monthlyTotalsAddStoredHours()
    {
        const QStringList lines = linesOf(AttendanceReportKind::Monthly, QDate(2026, 3, 31));
        QVERIFY(lines.contains("월 근무 합계표[2026-03-01~2026-03-31]"));
        QVERIFY(lines.contains("사원번호 사원성명 근무시간 메모"));
        // Here the namesakes stay apart by code. Member 0001 has 550 + 150 + 550 = 1250 minutes,
        // so 20.83; the open check-in of 0002 adds nothing.
        const int first = lines.indexOf("0001 김철수 20.83");
        QVERIFY(first > 0);
        // Three spans of 550 minutes are 27.50 hours only when the stored
        // hours are added before they are rounded.
        QCOMPARE(lines.mid(first + 1, 3), (QStringList{"0002 이영희 8.00", "0003 김철수 9.17", "합계 38.00"}));
        // The same month a year earlier must not pick up these rows.
        QVERIFY(linesOf(AttendanceReportKind::Monthly, QDate(2025, 3, 31)).isEmpty());
    }

    void threeSpansOf550MinutesAre27_50()
    {
        // The period ending April 3 reaches back to March 4, so the rows from init would otherwise
        // be counted as well.
        Exec(Store(), "DELETE FROM Worktime");
        for (const char *day : {"2026-04-01", "2026-04-02", "2026-04-03"})
            work(1, QString("%1 09:10:00").arg(day), QString("%1 18:20:00").arg(day));
        const QStringList lines = linesOf(AttendanceReportKind::Monthly, QDate(2026, 4, 3));
        // Adding the rounded 9.17 three times would print 27.51.
        QVERIFY(lines.contains("0001 김철수 27.50"));
    }
};

// Laying out text for the PDF needs fonts, and so a GUI application, unlike the store tests.
QTEST_MAIN(TstAttendanceReports)
#include "tst_attendancereports.moc"
