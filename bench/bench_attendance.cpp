/*
 * Times check-in, check-out and the monthly attendance report on a store that already holds years
 * of work rows. Both benchmarks create a bench::EmptyShop and then call fillAttendance, which
 * writes through Store(), so the shop has to exist first and outlive the loop. The filling stays
 * outside the timed loops.
 */
#include "ShopGenerator.h"

#include "attendance/Attendance.h"
#include "attendance/AttendanceReports.h"
#include "report/Report.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/Transaction.h"
#include "text/DateText.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace kivotra;

namespace {

constexpr int Staff = 50;
constexpr int Days = 5 * 365;
const QDate LastDay(2026, 3, 31);

double median(std::vector<double> values)
{
    // The vector came by value, so sorting leaves the caller's samples in their measured order.
    std::sort(values.begin(), values.end());
    // An even count takes the upper of the two middle values: 200 samples give index 100, the
    // 101st smallest.
    return values.empty() ? 0 : values[values.size() / 2];
}

// 50 staff members with a closed row for every day of five years.
void fillAttendance()
{
    QSqlDatabase db = Store();
    // One transaction spans the 50 staff rows and 50 * 1825 = 91,250 work rows, which spares a
    // commit per insert.
    Transaction transaction(db);
    for (int s = 0; s < Staff; ++s) {
        InsertRecord(db, QStringLiteral("Damdang1"),
                     {{QStringLiteral("Code"), QStringLiteral("%1").arg(s + 1, 4, 10, QLatin1Char('0'))},
                      {QStringLiteral("dName"), QStringLiteral("사원%1").arg(s + 1)},
                      {QStringLiteral("aKey"), -1}});
    }
    QSqlQuery work(db);
    work.prepare(
        QStringLiteral("INSERT INTO Worktime (Code, Gdate, Gweek, GMonth, InTime, OutTime, WorkTime, Workhour) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Runs oldest first from 1825 days back to 1 day back, so the last filled date is 2026-03-30
    // and LastDay has no row before the check-ins.
    for (int day = Days; day > 0; --day) {
        const QDate d = LastDay.addDays(-day);
        const QString date = FormatIsoDate(d);
        for (int s = 0; s < Staff; ++s) {
            work.addBindValue(QStringLiteral("%1").arg(s + 1, 4, 10, QLatin1Char('0')));
            work.addBindValue(date);
            work.addBindValue(KoreanWeekdayName(d));
            work.addBindValue(d.toString(QStringLiteral("yyMM")));
            work.addBindValue(date + QStringLiteral(" 09:10:00"));
            work.addBindValue(date + QStringLiteral(" 18:20:00"));
            // From 09:10 to 18:20 is 550 minutes; the next value is the same span in hours, about
            // 9.17.
            work.addBindValue(550.0);
            work.addBindValue(550 / 60.0);
            work.exec();
        }
    }
    transaction.commit();
}

void BM_CheckInAndOut(benchmark::State &state)
{
    bench::EmptyShop shop;
    fillAttendance();
    std::vector<double> in, out;
    int round = 0;
    for (auto _ : state) {
        // Rounds 0 to 49 take staff 1 to 50 and round 50 starts again at 1, so 200 rounds visit
        // each number four times.
        const qint64 staff = 1 + round % Staff;
        const QDateTime start(LastDay, QTime(9, 0).addSecs(round));
        QElapsedTimer timer;
        timer.start();
        CheckIn(Store(), staff, start);
        in.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        CheckOut(Store(), staff, start.addSecs(8 * 3600));
        out.push_back(timer.nsecsElapsed() / 1e6);
        ++round;
    }
    state.counters["checkin_median_ms"] = median(in);
    state.counters["checkout_median_ms"] = median(out);
}
BENCHMARK(BM_CheckInAndOut)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_MonthlyTotalsPdf(benchmark::State &state)
{
    bench::EmptyShop shop;
    fillAttendance();
    QTemporaryDir dir;
    for (auto _ : state) {
        const auto document = AttendanceReport(Store(), AttendanceReportKind::Monthly, LastDay);
        if (!document) {
            state.SkipWithError("no rows");
            return;
        }
        // Each iteration writes to the same path, so the folder holds one report however many
        // rounds run.
        report::WritePdf(*document, dir.filePath(QStringLiteral("monthly.pdf")));
    }
}
BENCHMARK(BM_MonthlyTotalsPdf)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
