/*
 * Turns an analysis run into bar and line charts and works out how their axis is scaled and
 * labelled. AnalyzeCharts picks a builder by set: the totals sets are read row by row through
 * OpenAnalyzeRows, while the customer and sales sets are summed by wrapping the run's statement in
 * a GROUP BY. The totals builders therefore need PrepareAnalyzeRun to have filled the totals table
 * on the same connection first. Each builder adds a category and its series values in step,
 * because a value belongs to the category at its own index. ScaleFor, CategoryLabels and
 * ChartValueText then work on the finished chart alone, without the database.
 */
#include "analysis/AnalyzeCharts.h"

#include "store/Records.h"
#include "text/DateText.h"
#include "text/NumberFormat.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace kivotra {

namespace {

QDate dayOf(const QString &text)
{
    return QDate::fromString(text, QLatin1String(IsoDateFormat));
}

// The grid's rows of a totals set: its period texts and its five sums.
struct TotalRow {
    QString period;
    double sums[5];
};

// The rows come in the run's order, which for a totals set is by period ascending; dailyChart
// relies on that for its window.
QList<TotalRow> totalRows(QSqlDatabase db, const AnalyzeQuery &run)
{
    QList<TotalRow> rows;
    QSqlQuery q = OpenAnalyzeRows(db, run);
    while (q.next()) {
        // Column 0 is the period and columns 1 to 5 are the sums, in the order totalColumns lists
        // them: sales, cash, card, other, points used.
        TotalRow row{q.value(0).toString(), {}};
        for (int i = 0; i < 5; ++i)
            row.sums[i] = q.value(i + 1).toDouble();
        rows.append(row);
    }
    return rows;
}

// A grouping of the run's own statement, so that it sees exactly the grid's
// rows; every value of the run stays bound.
QSqlQuery grouped(QSqlDatabase db, const AnalyzeQuery &run, const QString &select, const QString &groupBy)
{
    // The three texts go into one arg call, which replaces them in a single pass, so a percent
    // sign inside the run's SQL is not taken for a placeholder. The run's statement goes in
    // without its order, which grouping would lose anyway.
    return Exec(db, QStringLiteral("SELECT %1 FROM (%2) t GROUP BY %3").arg(select, run.sql, groupBy), run.values);
}

AnalyzeChart dailyChart(const QList<TotalRow> &rows)
{
    AnalyzeChart chart{.title = QStringLiteral("일별 매출"),
                       .categoryTitle = QStringLiteral("일자"),
                       .stacked = true,
                       .daily = true};
    // These names must stay in the order of sums 1 to 4. Sum 0, the sales total, is not stacked;
    // it feeds the average line.
    const QStringList parts = {QStringLiteral("현금"), QStringLiteral("카드"), QStringLiteral("기타"),
                               QStringLiteral("적립금 사용")};
    for (const QString &name : parts)
        chart.bars.append({name, {}});
    ChartSeries average{QStringLiteral("7일 평균 매출"), {}};

    // The average is over calendar days: a day without sales counts as 0,
    // and the first days of the run average over the days there are.
    QList<std::pair<QDate, double>> window;
    double windowSum = 0;
    // Rows are in date order, so the first one holds the earliest day of the run that has a row.
    const QDate first = rows.isEmpty() ? QDate() : dayOf(rows.first().period);
    for (const TotalRow &row : rows) {
        chart.categories << row.period;
        for (int i = 0; i < parts.size(); ++i)
            chart.bars[i].values << row.sums[i + 1];
        const QDate day = dayOf(row.period);
        window.append({day, row.sums[0]});
        windowSum += row.sums[0];
        // The window keeps the current day and the six before it. On the 10th, a row of the 3rd is
        // 7 days back and drops out, while one of the 4th stays.
        while (!window.isEmpty() && window.first().first.daysTo(day) >= 7) {
            windowSum -= window.first().second;
            window.removeFirst();
        }
        // The divisor counts calendar days from the first row, up to 7: with a first row on the
        // 1st, the 3rd divides by 3 even if the 2nd had no sales. An unreadable date divides by 1.
        const qint64 days = first.isValid() && day.isValid() ? std::min<qint64>(7, first.daysTo(day) + 1) : 1;
        average.values << windowSum / double(std::max<qint64>(days, 1));
    }
    chart.lines.append(average);
    return chart;
}

AnalyzeChart monthlyChart(const QList<TotalRow> &rows)
{
    AnalyzeChart chart{.title = QStringLiteral("월별 매출"), .categoryTitle = QStringLiteral("연월")};
    ChartSeries sales{QStringLiteral("매출"), {}};
    ChartSeries yearBefore{QStringLiteral("전년 동월 매출"), {}};
    // Filled completely before the second loop, so that a month finds its year-before value by
    // key, wherever that row stands.
    QHash<QString, double> byMonth;
    for (const TotalRow &row : rows)
        byMonth.insert(row.period, row.sums[0]);
    bool spans = false;
    for (const TotalRow &row : rows) {
        chart.categories << row.period;
        sales.values << row.sums[0];
        const QDate month = QDate::fromString(row.period + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
        // For "2024-03" this looks up "2023-03".
        const QString before =
            month.isValid() ? month.addYears(-1).toString(QStringLiteral("yyyy-MM")) : QString();
        const auto found = byMonth.constFind(before);
        spans = spans || found != byMonth.constEnd();
        // A month without a counterpart still gets a 0, which keeps the series aligned with the
        // categories.
        yearBefore.values << (found != byMonth.constEnd() ? *found : 0);
    }
    chart.bars.append(sales);
    // The second series appears only when at least one month found its year before; a run within
    // one year shows sales alone.
    if (spans)
        chart.bars.append(yearBefore);
    return chart;
}

QString levelName(const QVariant &level)
{
    const QString text = level.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("(없음)") : text;
}

QList<AnalyzeChart> levelCharts(QSqlDatabase db, const AnalyzeQuery &run)
{
    AnalyzeChart customers{
        .title = QStringLiteral("등급별 고객 수"), .categoryTitle = QStringLiteral("등급"), .counts = true};
    AnalyzeChart unpaid{.title = QStringLiteral("등급별 미수금액"), .categoryTitle = QStringLiteral("등급")};
    // NULL and a blank level are one group under the same name.
    QMap<QString, std::pair<double, double>> levels;
    QSqlQuery q = grouped(db, run, QStringLiteral("\"gLevel\", COUNT(*), COALESCE(SUM(\"MiPay\"), 0)"),
                          QStringLiteral("\"gLevel\""));
    while (q.next()) {
        // A name met for the first time starts at zero for both numbers; a second group under the
        // same name is added to it.
        auto &[count, owed] = levels[levelName(q.value(0))];
        count += q.value(1).toDouble();
        owed += q.value(2).toDouble();
    }
    ChartSeries counts{QStringLiteral("고객 수"), {}}, owed{QStringLiteral("미수금액"), {}};
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        customers.categories << it.key();
        unpaid.categories << it.key();
        counts.values << it->first;
        owed.values << it->second;
    }
    customers.bars.append(counts);
    unpaid.bars.append(owed);
    return {customers, unpaid};
}

QList<AnalyzeChart> salesCharts(QSqlDatabase db, const AnalyzeQuery &run)
{
    AnalyzeChart weekdays{.title = QStringLiteral("요일별 매출"), .categoryTitle = QStringLiteral("요일")};
    AnalyzeChart hours{.title = QStringLiteral("시간대별 매출"), .categoryTitle = QStringLiteral("시간")};
    ChartSeries byWeekday{QStringLiteral("판매금액"), QList<double>(7, 0)};
    ChartSeries byHour{QStringLiteral("판매금액"), QList<double>(24, 0)};
    // The weekday comes from the sale's date, which is what the grid shows
    // and what the engines agree on; the hour is the time's first two digits.
    QSqlQuery days =
        grouped(db, run, QStringLiteral("\"GDate\", COALESCE(SUM(\"OutPay\"), 0)"), QStringLiteral("\"GDate\""));
    while (days.next()) {
        const QDate day = dayOf(days.value(0).toString());
        // dayOfWeek runs from Monday 1 to Sunday 7, so the remainder by 7 puts Sunday at 0 and
        // Saturday at 6, matching the categories below. Sales whose date can't be read are left
        // out of the chart.
        if (day.isValid())
            byWeekday.values[day.dayOfWeek() % 7] += days.value(1).toDouble();
    }
    const QString hour = QStringLiteral("SUBSTR(\"GTime\", 1, 2)");
    QSqlQuery times = grouped(db, run, hour + QStringLiteral(", COALESCE(SUM(\"OutPay\"), 0)"), hour);
    while (times.next()) {
        bool digits = false;
        const int h = times.value(0).toString().toInt(&digits);
        // A blank hour, other text or a number outside 0 to 23 is skipped, so the bars can add up
        // to less than the run's total.
        if (digits && h >= 0 && h < 24)
            byHour.values[h] += times.value(1).toDouble();
    }
    for (int d = 0; d < 7; ++d)
        weekdays.categories << KoreanWeekdayName(QDate(2023, 1, 1).addDays(d)); // a Sunday
    for (int h = 0; h < 24; ++h)
        hours.categories << QString::number(h) + QStringLiteral("시");
    weekdays.bars.append(byWeekday);
    hours.bars.append(byHour);
    return {weekdays, hours};
}

} // namespace

double AnalyzeChart::maximum() const
{
    // A stacked chart adds up the positive bars of a category: 30, -10 and 20 give 50. Side by
    // side, the largest bar counts. A series shorter than the categories reads as 0 where it has
    // no value.
    double top = 0;
    for (int c = 0; c < categories.size(); ++c) {
        double stack = 0;
        for (const ChartSeries &s : bars) {
            const double v = s.values.value(c);
            stack = stacked ? stack + std::max(v, 0.0) : std::max(stack, v);
        }
        top = std::max(top, stack);
        for (const ChartSeries &s : lines)
            top = std::max(top, s.values.value(c));
    }
    return top;
}

QList<AnalyzeChart> AnalyzeCharts(QSqlDatabase db, AnalyzeSet set, const AnalyzeQuery &run)
{
    switch (set) {
    case AnalyzeSet::Customers:
    case AnalyzeSet::Receivables: return levelCharts(db, run);
    case AnalyzeSet::Sales: return salesCharts(db, run);
    case AnalyzeSet::DailyTotals: return {dailyChart(totalRows(db, run))};
    case AnalyzeSet::MonthlyTotals: return {monthlyChart(totalRows(db, run))};
    }
    return {};
}

ChartScale ScaleFor(const AnalyzeChart &chart)
{
    ChartScale scale;
    const double max = chart.maximum();
    if (chart.counts) {
        scale.unit = QStringLiteral("명");
    } else if (max >= 10'000'000) {
        scale.divisor = 10'000;
        scale.unit = QStringLiteral("만 원");
    } else {
        scale.unit = QStringLiteral("원");
    }
    // About five steps of 1, 2 or 5 times a power of ten, never below 1.
    const double drawn = max / scale.divisor;
    // Drawn 2,500 gives rough 500 and magnitude 100; 5 is the first factor to reach 500, so the
    // step is 500 and the top 2,500. The floor of 1 also keeps log10 away from zero when the chart
    // is empty: step and top are then both 1.
    const double rough = std::max(drawn / 5, 1.0);
    const double magnitude = std::pow(10, std::floor(std::log10(rough)));
    double step = magnitude;
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= rough) {
            step = m * magnitude;
            break;
        }
    scale.top = std::max(std::ceil(drawn / step), 1.0) * step;
    // The half step of tolerance makes sure the top tick is included whatever rounding the
    // repeated addition brings.
    for (double t = 0; t <= scale.top + step / 2; t += step) {
        scale.ticks << t;
        scale.labels << FormatMoney(t);
    }
    return scale;
}

QList<std::pair<int, QString>> CategoryLabels(const AnalyzeChart &chart, int room)
{
    const int count = int(chart.categories.size());
    QList<std::pair<int, QString>> out;
    if (count <= room) {
        for (int i = 0; i < count; ++i)
            out.append({i, chart.categories.at(i)});
        return out;
    }
    if (chart.daily) {
        QList<std::pair<int, QString>> months;
        for (int i = 0; i < count; ++i) {
            const QString month = chart.categories.at(i).left(7);
            // Only the last month found is compared, so the days must be in order. The label sits
            // at the first day listed in that month, which need not be the 1st: "2026-03-05" gives
            // "26-03".
            if (months.isEmpty() || chart.categories.at(months.last().first).left(7) != month)
                months.append({i, month.mid(2)});
        }
        // With more months than room, the days fall through to the thinning below and keep their
        // full dates.
        if (months.size() <= room)
            return months;
    }
    // A month "YYYY-MM" under a crowded axis loses its century.
    const auto shortened = [](const QString &text) {
        return text.size() == 7 && text.at(4) == QLatin1Char('-') ? text.mid(2) : text;
    };
    // Rounding up keeps the labels within the room: 40 categories in a room of 12 give step 4 and
    // 10 labels. The test on room avoids a division by zero.
    const int step = room > 0 ? (count + room - 1) / room : 1;
    for (int i = 0; i < count; i += step)
        out.append({i, shortened(chart.categories.at(i))});
    return out;
}

// Takes the undivided value, not the one drawn with ScaleFor's divisor, so the unit is 원 even when
// the axis is in 만 원.
QString ChartValueText(const AnalyzeChart &chart, double value)
{
    return FormatMoney(value) + (chart.counts ? QStringLiteral(" 명") : QStringLiteral(" 원"));
}

} // namespace kivotra
