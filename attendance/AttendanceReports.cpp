#include "attendance/AttendanceReports.h"

#include "report/BandColumns.h"
#include "store/Records.h"
#include "text/DateText.h"

namespace kivotra {

using namespace report;

namespace {

const QString Hours = QStringLiteral(",0.00");
const QString SignedHours = QStringLiteral(",0.00;-,0.00");
const Font Heading{QStringLiteral("굴림"), 16, true, true};
const Font Bold{QStringLiteral("굴림"), 9, true, false};
constexpr double BodyWidth = 190; // A4 portrait within the 10 mm margins
// What the columns must hold: a moment as the rows keep it, and the most
// hours a row or a month's sum comes to (a check-out entered by hand years
// after the check-in), with the minus the monthly mask has room for.
const QString WidestMoment = QStringLiteral("0000-00-00 00:00:00");
const QString WidestHours = QStringLiteral("-999,999,999.99");

// The columns of the daily record and the monthly settlement, measured on
// the longest code and name the register holds; the name takes the room
// left, where twenty capitals, twice as wide as ten syllables, fit too.
QList<BandColumn> measured(QList<ColumnNeed> needs)
{
    const QString staff = QStringLiteral("Damdang1");
    needs.prepend(
        {QStringLiteral("사원성명"), WidestFieldText(staff, QStringLiteral("dName")), Align::Left, true});
    needs.prepend({QStringLiteral("사원번호"), WidestFieldText(staff, QStringLiteral("Code")), Align::Center});
    // They fit the body at the detail's 9 points: the fonts stay as they are.
    Font font, bold = Bold;
    return MeasuredColumns(needs, BodyWidth, font, bold);
}

Band headerBand(const QList<BandColumn> &columns)
{
    Band band(7, {}, true);
    for (const BandColumn &c : columns)
        band.elements.append(Text({c.left, 0, c.width, 7}, c.title, Align::Center, Bold));
    return band;
}

Band pageFooter()
{
    return {8, {Computed({0, 2, 190, 6}, PageOfPagesText(), Align::Center)}};
}

// A heading and the printing moment under it. The heading stays on its
// line, smaller when a long name makes it wider than the page.
Band titleBand(const QString &heading, double height = 18, double width = 190)
{
    Element title = Text({0, 2, width, 10}, heading, Align::Center, Heading);
    title.oneLine = true;
    return {height, {title, Computed({0, height - 6, 100, 6}, PrintedAtText())}};
}

Band totalBand(const QString &caption, const QRectF &captionBox, const BandColumn &under, const QString &field,
               const QString &mask)
{
    return {
        8,
        {Text(captionBox, caption, Align::Center, Bold),
         Computed(
             BandCell(under, 1, 6),
             [field, mask](const Context &c) { return FormatMask(c.totalSum(field), mask); }, Align::Right, Bold)},
        true};
}

Report daily()
{
    const QList<BandColumn> cols = measured({{QStringLiteral("출근시간"), WidestMoment, Align::Left},
                                             {QStringLiteral("퇴근시간"), WidestMoment, Align::Left},
                                             {QStringLiteral("근무시간"), WidestHours, Align::Right}});
    Report r;
    r.title = QStringLiteral("당일 출퇴근 기록부");
    r.titleBand = titleBand(QStringLiteral("출 퇴 근   기 록 부"), 30, 108);
    r.titleBand.elements.append(
        ApprovalBox({110, 0, 80, 26}, {QStringLiteral("담당"), QString(), QString(), QStringLiteral("원장")}));
    r.columnHeader = headerBand(cols);
    r.detail = {6,
                {Field(BandCell(cols[0], 0, 6), QStringLiteral("Code"), Align::Center),
                 Field(BandCell(cols[1], 0, 6), QStringLiteral("dName")),
                 Field(BandCell(cols[2], 0, 6), QStringLiteral("InTime")),
                 Field(BandCell(cols[3], 0, 6), QStringLiteral("OutTime")),
                 Number(BandCell(cols[4], 0, 6), QStringLiteral("Workhour"), Hours)}};
    r.pageFooter = pageFooter();
    return r;
}

Report personal(const QString &name, const AttendancePeriod &period)
{
    const QList<BandColumn> cols = {{QStringLiteral("월일"), 0, 28, Align::Left},
                                    {QStringLiteral("요일"), 28, 14, Align::Center},
                                    {QStringLiteral("출근시간"), 42, 55, Align::Left},
                                    {QStringLiteral("퇴근시간"), 97, 55, Align::Left},
                                    {QStringLiteral("근무시간"), 152, 38, Align::Right}};
    Report r;
    r.title = QStringLiteral("개인별 출퇴근 기록부");
    r.titleBand = titleBand(name + QStringLiteral(" 출퇴근 기록부[") + period.from + QStringLiteral("~")
                            + period.to + QStringLiteral("]"));
    r.columnHeader = headerBand(cols);
    r.detail = {6,
                {Field(BandCell(cols[0], 0, 6), QStringLiteral("Gdate")),
                 Field(BandCell(cols[1], 0, 6), QStringLiteral("Gweek"), Align::Center),
                 Field(BandCell(cols[2], 0, 6), QStringLiteral("InTime")),
                 Field(BandCell(cols[3], 0, 6), QStringLiteral("OutTime")),
                 Number(BandCell(cols[4], 0, 6), QStringLiteral("Workhour"), Hours)}};
    r.sums = {QStringLiteral("Workhour")};
    r.summary =
        totalBand(QStringLiteral("합계"), {0, 1, cols[2].left, 6}, cols[4], QStringLiteral("Workhour"), Hours);
    r.pageFooter = pageFooter();
    return r;
}

Report monthly(const AttendancePeriod &period)
{
    // The notes column is left empty for handwriting: it shares the room
    // left with the name.
    const QList<BandColumn> cols = measured({{QStringLiteral("근무시간"), WidestHours, Align::Right},
                                             {QStringLiteral("메모"), QString(), Align::Left, true}});
    Report r;
    r.title = QStringLiteral("근태관리 월간 집계표");
    r.titleBand = titleBand(QStringLiteral("월 근무 합계표[") + period.from + QStringLiteral("~") + period.to
                            + QStringLiteral("]"));
    r.columnHeader = headerBand(cols);
    r.detail = {7,
                {Field(BandCell(cols[0], 0, 6), QStringLiteral("Code"), Align::Center),
                 Field(BandCell(cols[1], 0, 6), QStringLiteral("dName")),
                 Number(BandCell(cols[2], 0, 6), QStringLiteral("Totalwork"), SignedHours),
                 Line({0, 7}, {BodyWidth, 7}, 0.1)}};
    r.sums = {QStringLiteral("Totalwork")};
    r.summary = totalBand(QStringLiteral("합 계"), {0, 1, cols[2].left, 6}, cols[2], QStringLiteral("Totalwork"),
                          SignedHours);
    r.pageFooter = pageFooter();
    return r;
}

} // namespace

AttendancePeriod MonthBack(const QDate &reference)
{
    // addMonths() falls back to the last day of a shorter month: 31 March goes to the end of
    // February and, with one day added, the period is 1 to 31 March. From 15 May it is 16 April to
    // 15 May.
    return {FormatIsoDate(reference.addMonths(-1).addDays(1)), FormatIsoDate(reference)};
}

std::optional<Document> AttendanceReport(QSqlDatabase db, AttendanceReportKind kind, const QDate &reference,
                                         const QString &name)
{
    const AttendancePeriod period = MonthBack(reference);
    QString sql;
    QVariantList values;
    Report layout;
    // A new kind must set sql, values and layout; the values follow the order of the question
    // marks.
    switch (kind) {
    case AttendanceReportKind::Daily:
        sql = QStringLiteral(
            "SELECT W.Code, D.dName, W.InTime, W.OutTime, W.Workhour FROM Worktime W "
            "JOIN Damdang1 D ON W.Code = D.Code WHERE W.Gdate = ? ORDER BY W.Code, W.InTime, W.Num");
        values = {FormatIsoDate(reference)};
        layout = daily();
        break;
    case AttendanceReportKind::Personal:
        // ISO dates sort as text in calendar order, so the string comparison picks the period with
        // both end days included.
        sql = QStringLiteral(
            "SELECT W.Code, W.Gdate, W.Gweek, D.dName, W.InTime, W.OutTime, W.Workhour FROM Worktime W "
            "JOIN Damdang1 D ON W.Code = D.Code WHERE W.Gdate >= ? AND W.Gdate <= ? AND D.dName = ? "
            "ORDER BY W.Gdate, W.InTime, W.Num");
        values = {period.from, period.to, name};
        layout = personal(name, period);
        break;
    case AttendanceReportKind::Monthly:
        // SUM skips NULL, so a shift without work time adds nothing to the total.
        sql = QStringLiteral("SELECT W.Code, D.dName, SUM(W.Workhour) AS Totalwork FROM Worktime W "
                             "JOIN Damdang1 D ON W.Code = D.Code WHERE W.Gdate >= ? AND W.Gdate <= ? "
                             "GROUP BY W.Code, D.dName ORDER BY W.Code, D.dName");
        values = {period.from, period.to};
        layout = monthly(period);
        break;
    }
    QSqlQuery rows = Exec(db, sql, values);
    // Without a row the caller gets nullopt rather than a page of bare headings.
    if (!rows.first())
        return std::nullopt;
    // The renderer reads forward from the start.
    rows = Exec(db, sql, values);
    auto source = QueryRows(std::move(rows));
    return Document::layOut(layout, *source);
}

} // namespace kivotra
