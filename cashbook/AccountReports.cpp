/*
 * Builds three printable account reports over a range of dates: the cash book, the totals per
 * account and the ledger grouped by account code. AccountReport picks a layout function and its
 * matching SQL together, runs the query and lays the rows out. The layouts hold no data: their
 * fields name columns of the query, and their lambdas ask the Context for values, counts and sums
 * while the report is laid out. A column renamed in the SQL therefore has to be renamed in its
 * layout, in the detail cells as well as in the sums.
 */
#include "cashbook/AccountReports.h"

#include "report/BandColumns.h"
#include "store/StoreError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace kivotra {

using namespace report;

namespace {

const QString Money = QStringLiteral(",0;-,0");
const Font Heading{QStringLiteral("굴림"), 18, true, true};
const Font Bold{QStringLiteral("굴림"), 9, true, false};
// The widest amount: the amount boxes take twelve digits, and a balance
// goes below zero.
const QString WidestAmount = QStringLiteral("-999,999,999,999");
constexpr double BodyWidth = 190; // A4 portrait within the 10 mm margins

QString amount(double value)
{
    return FormatMask(value, Money);
}

// Places each title in the box of the same BandColumn that the detail cells use, so a moved or
// widened column takes its title along. Titles are centred whatever the alignment of the column,
// and the rule lies on the bottom edge of the band.
Band headerBand(const QList<BandColumn> &columns, const Font &bold = Bold)
{
    Band band(7, {}, true);
    for (const BandColumn &c : columns)
        band.elements.append(Text({c.left, 0, c.width, 7}, c.title, Align::Center, bold));
    band.elements.append(Line({0, 7}, {BodyWidth, 7}));
    return band;
}

Band pageFooter()
{
    return {8, {Computed({0, 2, 190, 6}, PageOfPagesText(), Align::Center)}};
}

// Binds by position, so the SQL must have exactly two placeholders, the first for the start of the
// range and the second for its end. Failures of both prepare and exec become StoreError, so a
// query that is returned has already been executed.
QSqlQuery run(QSqlDatabase db, const QString &sql, const QString &from, const QString &to)
{
    QSqlQuery q(db);
    // Must be set before exec. The rows can then be stepped through only once, front to back,
    // which spares the driver from caching them.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw StoreError(q.lastError());
    q.addBindValue(from);
    q.addBindValue(to);
    if (!q.exec())
        throw StoreError(q.lastError());
    return q;
}

Report cashBook()
{
    // Local fonts, passed first to the measuring and then to the header and detail cells, so that
    // the text is drawn in the same fonts the columns were measured with.
    Font body, bold = Bold;
    const QString account = QStringLiteral("Account");
    // The second entry of each column is a sample of its widest text. The three amount columns
    // share one sample, so a larger amount than that would need a wider sample here.
    const QList<BandColumn> cols = MeasuredColumns(
        {{QStringLiteral("년월일"), QStringLiteral("0000-00-00"), Align::Left},
         {QStringLiteral("계정코드"), WidestFieldText(account, QStringLiteral("GaejungCode")), Align::Center},
         {QStringLiteral("계정명"), WidestFieldText(account, QStringLiteral("GaejungName")), Align::Left, true},
         {QStringLiteral("내용"), WidestFieldText(account, QStringLiteral("InOutText")), Align::Left, true},
         {QStringLiteral("수입"), WidestAmount, Align::Right},
         {QStringLiteral("지출"), WidestAmount, Align::Right},
         {QStringLiteral("잔금"), WidestAmount, Align::Right}},
        BodyWidth, body, bold);
    Report r;
    r.title = QStringLiteral("현금출납부");
    // The title ends at 108 and the approval box runs from 110 to 190, the right edge of the body,
    // so the two do not overlap.
    r.titleBand = {30,
                   {Text({0, 4, 108, 12}, QStringLiteral("현 금   출 납 부"), Align::Center, Heading),
                    Computed({0, 22, 100, 6}, PrintedAtText()),
                    ApprovalBox({110, 0, 80, 26},
                                {QStringLiteral("담당"), QStringLiteral("과장"), QStringLiteral("부장"),
                                 QStringLiteral("사장")})}};
    r.columnHeader = headerBand(cols, bold);
    r.detail = {6,
                {Field(BandCell(cols[0], 0, 6), QStringLiteral("GDate"), Align::Left, body),
                 Field(BandCell(cols[1], 0, 6), QStringLiteral("GaejungCode"), Align::Center, body),
                 Field(BandCell(cols[2], 0, 6), QStringLiteral("GaejungName"), Align::Left, body),
                 Field(BandCell(cols[3], 0, 6), QStringLiteral("InOutText"), Align::Left, body),
                 Number(BandCell(cols[4], 0, 6), QStringLiteral("Inpay"), Money, Align::Right, body),
                 Number(BandCell(cols[5], 0, 6), QStringLiteral("Outpay"), Money, Align::Right, body),
                 Number(BandCell(cols[6], 0, 6), QStringLiteral("Janpay"), Money, Align::Right, body)}};
    // The summary asks for the totals of these two fields; a further total there needs its field
    // listed here too.
    r.sums = {QStringLiteral("Inpay"), QStringLiteral("Outpay")};
    r.summary = {
        12,
        {Line({0, 1}, {190, 1}),
         Computed(
             {0, 3, 40, 7}, [](const Context &c) { return QStringLiteral("총 %1 건").arg(c.totalCount()); },
             Align::Left, Bold),
         Computed(
             {40, 3, 50, 7},
             [](const Context &c) {
                 return QStringLiteral("수입합계: ") + amount(c.totalSum(QStringLiteral("Inpay")));
             },
             Align::Right, Bold),
         Computed(
             {90, 3, 50, 7},
             [](const Context &c) {
                 return QStringLiteral("지출합계: ") + amount(c.totalSum(QStringLiteral("Outpay")));
             },
             Align::Right, Bold),
         Computed(
             {140, 3, 50, 7},
             [](const Context &c) {
                 // Taken from the two totals and not from Janpay: income of 10,000 and expenses of
                 // 4,000 give 6,000. It covers just the entries in the range, so it can differ
                 // from the Janpay printed on the last row.
                 return QStringLiteral("잔금합계: ")
                     + amount(c.totalSum(QStringLiteral("Inpay")) - c.totalSum(QStringLiteral("Outpay")));
             },
             Align::Right, Bold)}};
    r.pageFooter = pageFooter();
    return r;
}

Report totals()
{
    // Fixed positions, where each left edge is the previous left plus its width: 25 + 60 = 85, 85
    // + 35 = 120, 120 + 35 = 155, and the last column ends at 190, the body width. Widening one
    // means moving those after it.
    const QList<BandColumn> cols = {{QStringLiteral("계정코드"), 0, 25, Align::Center},
                                    {QStringLiteral("계정명"), 25, 60, Align::Left},
                                    {QStringLiteral("수입금액"), 85, 35, Align::Right},
                                    {QStringLiteral("지출금액"), 120, 35, Align::Right},
                                    {QStringLiteral("잔여금액"), 155, 35, Align::Right}};
    // The query returns no balance column, so each row works it out: InPay 50,000 and OutPay
    // 20,000 print 30,000.
    auto difference = [](const Context &c) {
        return amount(c.number(QStringLiteral("InPay")) - c.number(QStringLiteral("OutPay")));
    };
    Report r;
    r.title = QStringLiteral("계정별 합계");
    r.titleBand = {24,
                   {Text({0, 2, 190, 12}, QStringLiteral("계정별 합계"), Align::Center, Heading),
                    Computed({0, 16, 100, 6}, PrintedAtText())}};
    r.columnHeader = headerBand(cols);
    r.detail = {6,
                {Field(BandCell(cols[0], 0, 6), QStringLiteral("GaejungCode"), Align::Center),
                 Field(BandCell(cols[1], 0, 6), QStringLiteral("GaejungName")),
                 Number(BandCell(cols[2], 0, 6), QStringLiteral("InPay"), Money),
                 Number(BandCell(cols[3], 0, 6), QStringLiteral("OutPay"), Money),
                 Computed(BandCell(cols[4], 0, 6), difference, Align::Right)}};
    r.sums = {QStringLiteral("InPay"), QStringLiteral("OutPay")};
    // The amounts stand under their columns, half a millimetre in from both sides: the income
    // column spans 85 to 120, its total 85.5 to 119.5.
    r.summary = {
        12,
        {Line({0, 1}, {190, 1}),
         Computed(
             {0, 3, 85, 7}, [](const Context &c) { return QStringLiteral("총 %1 건입니다.").arg(c.totalCount()); },
             Align::Left, Bold),
         Computed(
             {85.5, 3, 34, 7}, [](const Context &c) { return amount(c.totalSum(QStringLiteral("InPay"))); },
             Align::Right, Bold),
         Computed(
             {120.5, 3, 34, 7}, [](const Context &c) { return amount(c.totalSum(QStringLiteral("OutPay"))); },
             Align::Right, Bold),
         Computed(
             {155.5, 3, 34, 7},
             [](const Context &c) {
                 return amount(c.totalSum(QStringLiteral("InPay")) - c.totalSum(QStringLiteral("OutPay")));
             },
             Align::Right, Bold)}};
    r.pageFooter = pageFooter();
    return r;
}

Report ledger()
{
    // The subtotal lambdas capture this by value because they are called during layout, after this
    // function has returned; a reference to the local would dangle.
    const QString subtotal = QStringLiteral("###,###");
    // Income and expense columns; the subtotals and totals stand under them
    // with their captions.
    const QRectF income{100, 0, 45, 6}, expense{145, 0, 45, 6};
    // Keeps the column's left edge and width, moves the box down by top and makes it one
    // millimetre taller: income at 100, 0, 45 by 6 with top 1.5 becomes 100, 1.5, 45 by 7.
    auto under = [](QRectF column, double top) { return column.adjusted(0, top, 0, top + 1); };
    Report r;
    r.title = QStringLiteral("계정별 원장");
    r.pageHeader = {22,
                    {Text({0, 2, 190, 12}, QStringLiteral("계정별 원장"), Align::Center, Heading),
                     Computed({0, 15, 100, 6}, PrintedAtText()), Line({0, 21.5}, {190, 21.5})}};
    // The ledger query sorts by this field first, so the entries of one code arrive together.
    // Another leading sort key would scatter a code over several groups.
    r.groupField = QStringLiteral("GaejungCode");
    r.groupHeader = {9,
                     {Computed(
                          {0, 2, 60, 7},
                          [](const Context &c) {
                              return QStringLiteral("계정코드: ")
                                  + c.value(QStringLiteral("GaejungCode")).toString();
                          },
                          Align::Left, Bold),
                      Computed(
                          {60, 2, 130, 7},
                          [](const Context &c) {
                              // The suffix marks a heading repeated for a group that began
                              // earlier, so its rows are not taken for a new account.
                              return QStringLiteral("계정명: ") + c.value(QStringLiteral("GaejungName")).toString()
                                  + (c.groupContinued() ? QStringLiteral(" (계속)") : QString());
                          },
                          Align::Left, Bold)},
                     true};
    // The first cell uses the group count as a row number, and the group footer prints the same
    // count as the number of entries.
    r.detail = {
        6,
        {Computed(
             {0, 0, 12, 6}, [](const Context &c) { return QString::number(c.groupCount()); }, Align::Right),
         Field({14, 0, 22, 6}, QStringLiteral("Gdate")), Field({38, 0, 62, 6}, QStringLiteral("InoutText")),
         Number(income, QStringLiteral("Inpay"), Money), Number(expense, QStringLiteral("OutPay"), Money)}};
    r.sums = {QStringLiteral("Inpay"), QStringLiteral("OutPay")};
    // Uses the group sums, which cover one account code, while the summary below uses the total
    // sums over the whole report.
    r.groupFooter = {
        9,
        {Line({0, 0.5}, {190, 0.5}),
         Computed(
             {0, 1.5, 98, 7},
             [](const Context &c) {
                 return QStringLiteral("소계 총 ") + QString::number(c.groupCount())
                     + QStringLiteral(" 건 입니다.");
             },
             Align::Left, Bold),
         Computed(
             under(income, 1.5),
             [subtotal](const Context &c) {
                 return QStringLiteral("수입소계 ") + FormatMask(c.groupSum(QStringLiteral("Inpay")), subtotal);
             },
             Align::Right, Bold),
         Computed(
             under(expense, 1.5),
             [subtotal](const Context &c) {
                 return QStringLiteral("지출소계 ") + FormatMask(c.groupSum(QStringLiteral("OutPay")), subtotal);
             },
             Align::Right, Bold)}};
    r.summary = {12,
                 {Line({0, 1}, {190, 1}),
                  Computed(
                      {0, 3, 98, 7},
                      [](const Context &c) {
                          return QStringLiteral("총계 총 ") + QString::number(c.totalCount())
                              + QStringLiteral(" 건 입니다.");
                      },
                      Align::Left, Bold),
                  Computed(
                      under(income, 3),
                      [](const Context &c) {
                          return QStringLiteral("수입합계 ") + amount(c.totalSum(QStringLiteral("Inpay")));
                      },
                      Align::Right, Bold),
                  Computed(
                      under(expense, 3),
                      [](const Context &c) {
                          return QStringLiteral("지출합계 ") + amount(c.totalSum(QStringLiteral("OutPay")));
                      },
                      Align::Right, Bold)}};
    r.pageFooter = pageFooter();
    return r;
}

} // namespace

// Both dates are inclusive, so the same date given twice covers that one day, and a start later
// than the end matches no rows. Throws StoreError when the query cannot be prepared or executed.
Document AccountReport(QSqlDatabase db, AccountReportKind kind, const QString &from, const QString &to)
{
    QString sql;
    Report layout;
    switch (kind) {
    case AccountReportKind::CashBook:
        layout = cashBook();
        // Num settles the order of entries that share a date, so the rows come out in the same
        // sequence on each printing.
        sql = QStringLiteral(
            "SELECT Num, Gdate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay FROM Account "
            "WHERE Gdate >= ? AND Gdate <= ? ORDER BY Gdate, Num");
        break;
    case AccountReportKind::Totals:
        layout = totals();
        // COALESCE matters for a group whose amounts are all NULL: a plain SUM would give NULL,
        // this gives 0. Grouping by code and name means that a code entered under two names prints
        // as two rows.
        sql = QStringLiteral("SELECT GaejungCode, GaejungName, SUM(COALESCE(InPay, 0)) AS InPay, "
                             "SUM(COALESCE(OutPay, 0)) AS OutPay FROM Account WHERE Gdate >= ? AND Gdate <= ? "
                             "GROUP BY GaejungCode, GaejungName ORDER BY GaejungCode, GaejungName");
        break;
    case AccountReportKind::Ledger:
        // The names come from Gaejung and not from the entries. The inner join drops entries whose
        // code is not in Gaejung, as well as codes without an entry in the range, so these totals
        // can differ from those of the cash book.
        layout = ledger();
        // Each code once, with its first account's name, even when the code
        // table holds it twice: an entry is never printed twice.
        sql = QStringLiteral("SELECT G.GaejungCode, G.GaejungName, A.Gdate, A.InoutText, A.Inpay, A.OutPay "
                             "FROM (SELECT GaejungCode, GaejungName FROM Gaejung WHERE Num IN "
                             "(SELECT MIN(Num) FROM Gaejung GROUP BY GaejungCode)) G "
                             "INNER JOIN Account A ON G.GaejungCode = A.GaejungCode "
                             "WHERE A.Gdate >= ? AND A.Gdate <= ? ORDER BY G.GaejungCode, A.Gdate, A.Num");
        break;
    }
    // The query runs before the layout starts, so a StoreError leaves here with no document begun.
    // The local keeps the rows alive while layOut reads them.
    auto rows = QueryRows(run(db, sql, from, to));
    return Document::layOut(layout, *rows);
}

} // namespace kivotra
