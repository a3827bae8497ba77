#include "attendance/AttendanceReports.h"

#include "store/Records.h"
#include "text/DateText.h"

namespace kivotra {

using namespace report;

namespace {

const QString Hours = QStringLiteral(",0.00");
const QString SignedHours = QStringLiteral(",0.00;-,0.00");
const Font Heading{QStringLiteral("굴림"), 16, true, true};
const Font Bold{QStringLiteral("굴림"), 9, true, false};

// Column headings over a grey band and the detail fields under them, both
// from one list so they stay aligned.
struct Column {
    QString title;
    double left, width;
};

Band headerBand(const QList<Column> &columns)
{
    Band band(7, {}, true);
    for (const Column &c : columns)
        band.elements.append(Text({c.left, 0, c.width, 7}, c.title, Align::Center, Bold));
    return band;
}

QRectF cell(const Column &c)
{
    return {c.left + 1, 0, c.width - 2, 6};
}

Band pageFooter()
{
    return {8, {Computed({0, 2, 190, 6}, PageOfPagesText(), Align::Center)}};
}

// A heading and the printing moment under it.
Band titleBand(const QString &heading, double height = 18, double width = 190)
{
    return {height,
            {Text({0, 2, width, 10}, heading, Align::Center, Heading),
             Computed({0, height - 6, 100, 6}, PrintedAtText())}};
}

Band totalBand(const QString &caption, const QRectF &captionBox, const Column &under, const QString &field,
               const QString &mask)
{
    return {
        8,
        {Text(captionBox, caption, Align::Center, Bold),
         Computed(
             QRectF(under.left + 1, 1, under.width - 2, 6),
             [field, mask](const Context &c) { return FormatMask(c.totalSum(field), mask); }, Align::Right, Bold)},
        true};
}

Report daily()
{
    const QList<Column> cols = {{QStringLiteral("사원번호"), 0, 24},
                                {QStringLiteral("사원성명"), 24, 40},
                                {QStringLiteral("출근시간"), 64, 45},
                                {QStringLiteral("퇴근시간"), 109, 45},
                                {QStringLiteral("근무시간"), 154, 36}};
    Report r;
    r.title = QStringLiteral("당일 출퇴근 기록부");
    r.titleBand = titleBand(QStringLiteral("출 퇴 근   기 록 부"), 30, 108);
    r.titleBand.elements.append(
        ApprovalBox({110, 0, 80, 26}, {QStringLiteral("담당"), QString(), QString(), QStringLiteral("원장")}));
    r.columnHeader = headerBand(cols);
    r.detail = {6,
                {Field(cell(cols[0]), QStringLiteral("Code"), Align::Center),
                 Field(cell(cols[1]), QStringLiteral("dName")), Field(cell(cols[2]), QStringLiteral("InTime")),
                 Field(cell(cols[3]), QStringLiteral("OutTime")),
                 Number(cell(cols[4]), QStringLiteral("Workhour"), Hours)}};
    r.pageFooter = pageFooter();
    return r;
}

Report personal(const QString &name, const AttendancePeriod &period)
{
    const QList<Column> cols = {{QStringLiteral("월일"), 0, 28},
                                {QStringLiteral("요일"), 28, 14},
                                {QStringLiteral("출근시간"), 42, 55},
                                {QStringLiteral("퇴근시간"), 97, 55},
                                {QStringLiteral("근무시간"), 152, 38}};
    Report r;
    r.title = QStringLiteral("개인별 출퇴근 기록부");
    r.titleBand = titleBand(name + QStringLiteral(" 출퇴근 기록부[") + period.from + QStringLiteral("~")
                            + period.to + QStringLiteral("]"));
    r.columnHeader = headerBand(cols);
    r.detail = {6,
                {Field(cell(cols[0]), QStringLiteral("Gdate")),
                 Field(cell(cols[1]), QStringLiteral("Gweek"), Align::Center),
                 Field(cell(cols[2]), QStringLiteral("InTime")), Field(cell(cols[3]), QStringLiteral("OutTime")),
                 Number(cell(cols[4]), QStringLiteral("Workhour"), Hours)}};
    r.sums = {QStringLiteral("Workhour")};
    r.summary = totalBand(QStringLiteral("합계"), {0, 1, 42, 6}, cols[4], QStringLiteral("Workhour"), Hours);
    r.pageFooter = pageFooter();
    return r;
}

Report monthly(const AttendancePeriod &period)
{
    const QList<Column> cols = {{QStringLiteral("사원번호"), 0, 30},
                                {QStringLiteral("사원성명"), 30, 50},
                                {QStringLiteral("근무시간"), 80, 40},
                                {QStringLiteral("메모"), 120, 70}};
    Report r;
    r.title = QStringLiteral("근태관리 월간 집계표");
    r.titleBand = titleBand(QStringLiteral("월 근무 합계표[") + period.from + QStringLiteral("~") + period.to
                            + QStringLiteral("]"));
    r.columnHeader = headerBand(cols);
    r.detail = {7,
                {Field(cell(cols[0]), QStringLiteral("Code"), Align::Center),
                 Field(cell(cols[1]), QStringLiteral("dName")),
                 Number(cell(cols[2]), QStringLiteral("Totalwork"), SignedHours), Line({0, 7}, {190, 7}, 0.1)}};
    r.sums = {QStringLiteral("Totalwork")};
    r.summary =
        totalBand(QStringLiteral("합 계"), {0, 1, 80, 6}, cols[2], QStringLiteral("Totalwork"), SignedHours);
    r.pageFooter = pageFooter();
    return r;
}

} // namespace

AttendancePeriod MonthBack(const QDate &reference)
{
    return {FormatIsoDate(reference.addMonths(-1).addDays(1)), FormatIsoDate(reference)};
}

std::optional<Document> AttendanceReport(QSqlDatabase db, AttendanceReportKind kind, const QDate &reference,
                                         const QString &name)
{
    const AttendancePeriod period = MonthBack(reference);
    QString sql;
    QVariantList values;
    Report layout;
    switch (kind) {
    case AttendanceReportKind::Daily:
        sql = QStringLiteral(
            "SELECT W.Code, D.dName, W.InTime, W.OutTime, W.Workhour FROM Worktime W "
            "JOIN Damdang1 D ON W.Code = D.Code WHERE W.Gdate = ? ORDER BY W.Code, W.InTime, W.Num");
        values = {FormatIsoDate(reference)};
        layout = daily();
        break;
    case AttendanceReportKind::Personal:
        sql = QStringLiteral(
            "SELECT W.Code, W.Gdate, W.Gweek, D.dName, W.InTime, W.OutTime, W.Workhour FROM Worktime W "
            "JOIN Damdang1 D ON W.Code = D.Code WHERE W.Gdate >= ? AND W.Gdate <= ? AND D.dName = ? "
            "ORDER BY W.Gdate, W.InTime, W.Num");
        values = {period.from, period.to, name};
        layout = personal(name, period);
        break;
    case AttendanceReportKind::Monthly:
        sql = QStringLiteral("SELECT W.Code, D.dName, SUM(W.Workhour) AS Totalwork FROM Worktime W "
                             "JOIN Damdang1 D ON W.Code = D.Code WHERE W.Gdate >= ? AND W.Gdate <= ? "
                             "GROUP BY W.Code, D.dName ORDER BY W.Code, D.dName");
        values = {period.from, period.to};
        layout = monthly(period);
        break;
    }
    QSqlQuery rows = Exec(db, sql, values);
    if (!rows.first())
        return std::nullopt;
    // The renderer reads forward from the start.
    rows = Exec(db, sql, values);
    auto source = QueryRows(std::move(rows));
    return Document::layOut(layout, *source);
}

} // namespace kivotra
