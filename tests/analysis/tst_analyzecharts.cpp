/*
 * Checks the figures behind the analysis charts against sums that plain SQL or the sales table
 * below gives, then the window's chart pane against its grid. Most tests build a request, let
 * chartsOf run it on a freshly filled store and compare bar and line values category by category.
 * Scale and label tests use hand-made charts and no query. The last test works the real window by
 * keyboard, then reads the printed page and the saved files back.
 */
#include "analysis/AnalyzeCharts.h"
#include "analysis/WidgetAnalyzeChart.h"
#include "analysis/uAnalyze.h"
#include "report/WidgetReportPreview.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/Transaction.h"
#include "store/uDm.h"
#include "text/NumberFormat.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetModal.h"

#include "support/PdfPrinter.h"
#include "support/PdfText.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// In each sale outPay equals the sum of the four payment parts, for example 50000 = 20000 + 25000
// + 3000 + 2000, so the stacked parts reach the day's sales. Keep this when adding rows.
struct Sale {
    // Dates are year-month-day text, so comparing them as text in SQL orders them by time.
    const char *gono, *date, *time;
    double outPay, cashPay, cardPay, etcPay, usePoint;
};

// Sales over two years, several a day on some days, at known hours.
const Sale Sales[] = {
    {"00001", "2025-02-03", "09:15", 12000, 12000, 0, 0, 0},
    {"00002", "2025-03-10", "14:05", 30000, 0, 30000, 0, 0},
    {"00001", "2026-02-02", "09:40", 50000, 20000, 25000, 3000, 2000},
    {"00003", "2026-02-02", "18:20", 7000, 7000, 0, 0, 0},
    {"00002", "2026-02-05", "18:59", 45000000, 0, 45000000, 0, 0},
    {"00004", "2026-02-09", "11:00", 8000, 0, 0, 8000, 0},
    {"00001", "2026-03-10", "20:30", 16000, 6000, 10000, 0, 0},
    {"00003", "2026-03-14", "09:00", 2500, 2500, 0, 0, 0},
};

void fillShop()
{
    Transaction t(Store());
    // Chosen for the level charts: two VIPs, one 일반 and one customer without a level. With ages
    // 25, 35, 45 and 30, a condition from 30 to 50 drops just 00001 and tests the lower bound
    // itself.
    const struct {
        const char *gono, *level;
        int age;
        double miPay;
    } customers[] = {
        {"00001", "VIP", 25, 0}, {"00002", "일반", 35, 7000}, {"00003", "VIP", 45, 1500}, {"00004", "", 30, 400}};
    for (const auto &c : customers)
        InsertRecord(
            Store(), "Gomast",
            {{"Gono", c.gono}, {"gName", "고객"}, {"gLevel", c.level}, {"Nai", c.age}, {"MiPay", c.miPay}});
    for (const Sale &s : Sales)
        InsertRecord(Store(), "InOut",
                     {{"Gono", s.gono},
                      {"GDate", s.date},
                      {"GTime", s.time},
                      {"OutPay", s.outPay},
                      {"CashPay", s.cashPay},
                      {"CardPay", s.cardPay},
                      {"EtcPay", s.etcPay},
                      {"UsePoint", s.usePoint}});
    t.commit();
}

// Gives 0 both when no row comes back and when SUM over no rows is NULL, so a day or month without
// sales compares as zero.
double sqlNumber(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = Exec(Store(), sql, values);
    return q.next() ? q.value(0).toDouble() : 0;
}

// The charts are computed between the calls that prepare and end the run, from the query built out
// of the same request. They are returned as values, so callers can use them after the run has
// ended.
QList<AnalyzeChart> chartsOf(const AnalyzeRequest &request)
{
    PrepareAnalyzeRun(Store(), request);
    const QList<AnalyzeChart> charts = AnalyzeCharts(Store(), request.set, BuildAnalyzeQuery(request));
    EndAnalyzeRun(Store());
    return charts;
}

// The reference points into the caller's list, so the chart it belongs to has to outlive its use.
// A missing name ends the run and does not return.
const ChartSeries &series(const QList<ChartSeries> &list, const QString &name)
{
    for (const ChartSeries &s : list)
        if (s.name == name)
            return s;
    qFatal("no series %s", qPrintable(name));
}

} // namespace

// The charts of each set against sums the store computes on its own, and
// the analysis window's chart pane showing what its grid shows.
class TstAnalyzeCharts : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        fillShop();
    }
    void cleanup() { store.reset(); }

    void dailyBarsStackThePaymentsAndTheLineAveragesSevenCalendarDays()
    {
        const QList<AnalyzeChart> charts =
            chartsOf({AnalyzeSet::DailyTotals, "2026-02-01", "2026-03-31", {}, {}, false});
        QCOMPARE(charts.size(), 1);
        const AnalyzeChart &chart = charts.first();
        QVERIFY(chart.stacked);
        // Days without sales get no bar, and 2026-02-02, with two sales, gets one.
        QCOMPARE(chart.categories,
                 QStringList({"2026-02-02", "2026-02-05", "2026-02-09", "2026-03-10", "2026-03-14"}));
        const struct {
            const char *name, *field;
        } parts[] = {{"현금", "CashPay"}, {"카드", "CardPay"}, {"기타", "EtcPay"}, {"적립금 사용", "UsePoint"}};
        for (int i = 0; i < chart.categories.size(); ++i) {
            const QString day = chart.categories.at(i);
            for (const auto &part : parts)
                QCOMPARE(
                    series(chart.bars, part.name).values.at(i),
                    sqlNumber(QStringLiteral("SELECT SUM(%1) FROM InOut WHERE GDate = ?").arg(part.field), {day}));
            // Days without sales count as nothing; the period's first days
            // average over the days since its first sale.
            const QDate d = QDate::fromString(day, Qt::ISODate);
            // The day of the first sale in the period, not the first day asked for, which is
            // 2026-02-01.
            const QDate first(2026, 2, 2);
            // After the day seven back and up to the day itself makes seven calendar days. For
            // 2026-02-05 the sum is 45,057,000; from the first sale that is the fourth day, so the
            // average is 45,057,000 / 4 = 11,264,250. On 2026-02-09 the divisor has reached 7.
            const double week = sqlNumber("SELECT SUM(OutPay) FROM InOut WHERE GDate > ? AND GDate <= ?",
                                          {d.addDays(-7).toString(Qt::ISODate), day});
            QCOMPARE(series(chart.lines, "7일 평균 매출").values.at(i),
                     week / std::min<qint64>(7, first.daysTo(d) + 1));
        }
    }

    void monthlyBarsGetTheYearBeforeOnlyWhenThePeriodSpansIt()
    {
        const AnalyzeChart spanning =
            chartsOf({AnalyzeSet::MonthlyTotals, "2025-01-01", "2026-03-31", {}, {}, false}).first();
        QCOMPARE(spanning.categories, QStringList({"2025-02", "2025-03", "2026-02", "2026-03"}));
        for (int i = 0; i < spanning.categories.size(); ++i) {
            const QString month = spanning.categories.at(i);
            // Takes one off the year and keeps the rest: "2026-02" becomes "2025-02".
            const QString before = QString::number(month.left(4).toInt() - 1) + month.mid(4);
            QCOMPARE(series(spanning.bars, "매출").values.at(i),
                     sqlNumber("SELECT SUM(OutPay) FROM InOut WHERE SUBSTR(GDate, 1, 7) = ?", {month}));
            // Sales before the period do not count, hence the lower limit in the query. For the
            // 2025 months the year before lies outside the period and the bar must be 0.
            QCOMPARE(series(spanning.bars, "전년 동월 매출").values.at(i),
                     sqlNumber("SELECT COALESCE(SUM(OutPay), 0) FROM InOut WHERE SUBSTR(GDate, 1, 7) = ? "
                               "AND GDate >= '2025-01-01'",
                               {before}));
        }
        const AnalyzeChart oneYear =
            chartsOf({AnalyzeSet::MonthlyTotals, "2026-01-01", "2026-12-31", {}, {}, false}).first();
        // Only the sales series remains, as no month of the period has its counterpart a year
        // earlier within it.
        QCOMPARE(oneYear.bars.size(), 1);
    }

    void customerChartsCountAndOweByLevelUnderTheGridsConditions()
    {
        TMyCollection conditions;
        // The bounds are passed as text, as an operator types them, and both ends are included:
        // 00004, aged 30, stays in.
        conditions.add(MakeCondition(AnalyzeSet::Customers, "Nai", "나이", "30", "50"));
        const QList<AnalyzeChart> charts =
            chartsOf({AnalyzeSet::Customers, {}, {}, conditions.items(), {}, false});
        QCOMPARE(charts.size(), 2);
        // Customers without a level get a category of their own, placed first. Under the condition
        // each level keeps one customer, with 400, 1,500 and 7,000 owed in this order.
        QCOMPARE(charts[0].categories, QStringList({"(없음)", "VIP", "일반"}));
        QVERIFY(charts[0].counts);
        for (int i = 0; i < 3; ++i) {
            // "(없음)" is a label for display and not a stored value, so the query has to ask for
            // the empty level instead.
            const QString level =
                i == 0 ? QStringLiteral("") : charts[0].categories.at(i); // bound as text, not NULL
            QCOMPARE(
                charts[0].bars.first().values.at(i),
                sqlNumber("SELECT COUNT(*) FROM Gomast WHERE COALESCE(gLevel, '') = ? AND Nai BETWEEN 30 AND 50",
                          {level}));
            QCOMPARE(
                charts[1].bars.first().values.at(i),
                sqlNumber("SELECT SUM(MiPay) FROM Gomast WHERE COALESCE(gLevel, '') = ? AND Nai BETWEEN 30 AND 50",
                          {level}));
        }
    }

    void salesChartsSumByWeekdayAndHour()
    {
        const QList<AnalyzeChart> charts =
            chartsOf({AnalyzeSet::Sales, "2026-02-01", "2026-03-31", {}, {}, false});
        QCOMPARE(charts.size(), 2);
        // Every weekday and hour has its slot, so those without sales are expected as zero bars
        // and not left out.
        QList<double> weekdays(7, 0), hours(24, 0);
        for (const Sale &s : Sales) {
            const QDate d = QDate::fromString(s.date, Qt::ISODate);
            // Skips the 2025 sales, which lie before the period; no sale lies after its end, so
            // that side needs no test.
            if (d < QDate(2026, 2, 1))
                continue;
            // Qt numbers the days from Monday, 1, to Sunday, 7. The remainder turns Sunday into 0,
            // matching a chart that begins with 일; 2026-02-02, a Monday, goes to slot 1.
            weekdays[d.dayOfWeek() % 7] += s.outPay;
            // The hour is cut off, not rounded: 18:20 and 18:59 both count for 18시, 45,007,000
            // together.
            hours[QString(s.time).left(2).toInt()] += s.outPay;
        }
        QCOMPARE(charts[0].categories.first(), QStringLiteral("일"));
        QCOMPARE(charts[0].bars.first().values, weekdays);
        QCOMPARE(charts[1].categories.at(18), QStringLiteral("18시"));
        QCOMPARE(charts[1].bars.first().values, hours);
    }

    void scalesHaveRoundStepsAndTurnToManWonWhenLarge_data()
    {
        QTest::addColumn<double>("max");
        QTest::addColumn<bool>("counts");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("labels");
        // With nothing to show the axis still runs from 0 to 1, so it has a height to draw
        // against.
        QTest::newRow("nothing") << 0.0 << false << "원" << QStringList({"0", "1"});
        QTest::newRow("won") << 9500.0 << false << "원"
                             << QStringList({"0", "2,000", "4,000", "6,000", "8,000", "10,000"});
        // Amounts this large are labelled in units of 10,000 won: 45,000,000 becomes 4,500, and
        // the next round step above it is 5,000.
        QTest::newRow("man won") << 45'000'000.0 << false << "만 원"
                                 << QStringList({"0", "1,000", "2,000", "3,000", "4,000", "5,000"});
        // Numbers of customers keep whole steps and the unit 명.
        QTest::newRow("customers") << 3.0 << true << "명" << QStringList({"0", "1", "2", "3"});
    }
    void scalesHaveRoundStepsAndTurnToManWonWhenLarge()
    {
        QFETCH(double, max);
        QFETCH(bool, counts);
        AnalyzeChart chart;
        chart.counts = counts;
        chart.categories = {"a"};
        chart.bars = {{"s", {max}}};
        const ChartScale scale = ScaleFor(chart);
        QTEST(scale.unit, "unit");
        QTEST(scale.labels, "labels");
        // top is in the units of the labels, so it is multiplied back before it is held against
        // the amount; the tallest bar has to fit below it.
        QVERIFY(scale.top * scale.divisor >= max);
        // The text for a single value gives the full amount even where the axis counts in units of
        // 10,000.
        QCOMPARE(ChartValueText(chart, 45'000'000), counts ? QStringLiteral("45,000,000 명") : "45,000,000 원");
    }

    void aYearOfDaysIsLabelledByMonth()
    {
        AnalyzeChart days;
        days.daily = true;
        // Fills 365 categories, far more than the 24 labels allowed below, which makes the labels
        // fall back to one a month.
        for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1))
            days.categories << d.toString(Qt::ISODate);
        const auto labels = CategoryLabels(days, 24);
        QCOMPARE(labels.size(), 12);
        // Each label is paired with the index of its category. January takes indexes 0 to 30, so
        // February starts at 31.
        QCOMPARE(labels.at(1), std::pair(31, QStringLiteral("26-02")));
        AnalyzeChart months;
        for (int m = 0; m < 60; ++m)
            months.categories << QDate(2022, 1, 1).addMonths(m).toString("yyyy-MM");
        const auto every = CategoryLabels(months, 24);
        // Sixty months do not fit into 24 labels; taking every third gives 20, the lower limit
        // accepted here.
        QVERIFY(every.size() <= 24 && every.size() >= 20);
        QCOMPARE(every.first(), std::pair(0, QStringLiteral("22-01")));
        QCOMPARE(CategoryLabels(AnalyzeChart{.categories = {"일", "월"}}, 24).size(), 2);
    }

    // Through the window as an owner uses it: the period typed, the set
    // chosen and "그래프" pressed with the keyboard.
    void theWindowsChartShowsTheGridsRowsAndSavesInThreeFormats()
    {
        // Declared before the window, so it is destroyed after it.
        TDm dm(Store());
        TFrmAnalyze window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *from = child<TDateBox>(window, "Edit1");
        auto *to = child<TDateBox>(window, "Edit2");
        from->setText("2026-02-01");
        to->setText("2026-03-31");
        auto *combo = child<QComboBox>(window, "ComboBox1");
        combo->setFocus();
        // The box starts with no set chosen, index -1, so four steps down lead to index 3.
        for (int i = 0; i < 4; ++i) // to "기간 일매출 합계"
            QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentIndex(), 3);
        auto *button = child<QPushButton>(window, "btnChart");
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        auto *pane = child<AnalyzeChartPane>(window, "ChartPane");
        QVERIFY(pane->isVisible());
        QCOMPARE(pane->views().size(), 1);
        // Enter on the focused button presses it too: off and on again.
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY(!pane->isVisible());
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY(pane->isVisible());

        // Every stacked bar is the grid's row.
        auto *grid = child<QTableView>(window, "DBGrid1");
        const QChart *chart = pane->views().first()->chart();
        // The bars come first in the chart and the average line last; the base class serves for
        // stacked and for plain bars.
        auto *bars = qobject_cast<QAbstractBarSeries *>(chart->series().first());
        QVERIFY(bars);
        const int rows = grid->model()->rowCount();
        QCOMPARE(bars->barSets().first()->count(), rows);
        const QStringList columns = {"현금합계", "카드합계", "기타합계", "적립금사용"};
        // The bars hold amounts already divided for the axis, so they are multiplied back before
        // being formatted like the grid's cells.
        const double divisor = ScaleFor(pane->charts().first()).divisor;
        // The columns are listed in the order of the bar sets, as both are addressed by the same
        // index.
        for (int s = 0; s < columns.size(); ++s)
            for (int r = 0; r < rows; ++r)
                QCOMPARE(FormatMoney(bars->barSets().at(s)->at(r) * divisor),
                         grid->model()->index(r, fieldColumn(*grid, columns.at(s))).data().toString());
        QVERIFY(qobject_cast<QLineSeries *>(chart->series().last()));

        // A new period in the grid is a new chart.
        from->setText("2026-03-01");
        combo->setFocus();
        // A step up and back down chooses the daily set anew, which runs it with the date just
        // typed.
        QTest::keyClick(combo, Qt::Key_Up);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(pane->charts().first().categories, QStringList({"2026-03-10", "2026-03-14"}));

        // "출력" puts the chart above the table on the first page, as text
        // and lines of the page, not a picture of the screen.
        const QString printed = store->folders.file("printed.pdf");
        report::TReportPreview::installPrinterChoice(
            [&](QWidget *, const report::Document &) { return PdfPrinter(printed); });
        bool previewed = false;
        // Printing goes through the preview, which blocks the key press further down until this
        // hook has pressed its button and closed it.
        installModalHook([&](QDialog &d) {
            previewed = d.objectName() == "TReportPreview";
            auto *print = child<QPushButton>(d, "btnPrint");
            print->setFocus();
            QTest::keyClick(print, Qt::Key_Space);
            d.close();
        });
        auto *printButton = child<QPushButton>(window, "btnPrint");
        printButton->setFocus();
        QTest::keyClick(printButton, Qt::Key_Space);
        installModalHook({});
        report::TReportPreview::installPrinterChoice({});
        QVERIFY(previewed);
        // value(0) gives an empty text when no page was printed, so the check below fails with a
        // message instead of reading past the list.
        const QString first = PdfPagesText(printed).value(0);
        QVERIFY2(first.contains("일별 매출") && first.contains("7일 평균 매출"), qPrintable(first));
        // Text order on the page stands in for position: the chart's title has to come before the
        // first day listed.
        QVERIFY(first.indexOf("일별 매출") < first.indexOf("2026-03-10"));

        // Saved from the pane's own menu, each format read back.
        const auto saveAs = [&](int entry, const QString &name) {
            // The entry is the position in the pane's menu: 0 saves PNG, 1 SVG and 2 PDF. The
            // answer is queued before the trigger, which asks for the file name.
            const QString path = store->folders.file(name);
            store->prompter.answers << path;
            pane->ContextMenu()->actions().at(entry)->trigger();
            return path;
        };
        // The name is given without an extension and .png is added on saving, so the picture is
        // looked for under the longer name and not under the returned path.
        saveAs(0, "chart");
        QVERIFY(!QImage(store->folders.file("chart.png")).isNull());
        QFile svg(saveAs(1, "chart.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QString drawing = QString::fromUtf8(svg.readAll());
        QVERIFY(drawing.contains("<svg"));
        // The title is found as characters in the SVG, so it was saved as text and not as drawn
        // outlines.
        QVERIFY(drawing.contains("일별 매출"));
        const QString pdf = saveAs(2, "chart.pdf");
        QVERIFY(PdfPagesText(pdf).join('\n').contains("일별 매출"));
        window.reject();
    }
};

QTEST_MAIN(TstAnalyzeCharts)
#include "tst_analyzecharts.moc"
