/*
 * Turns an analysis run into what the report module needs: grid columns, a row source, export
 * columns and a printable document. Rows come from the run's ordered statement through
 * OpenAnalyzeRows, and number columns get their mask and alignment from the set's own definitions.
 * For a totals set, PrepareAnalyzeRun must have filled its table before the rows are opened.
 */
#include "analysis/AnalyzeOutput.h"

#include "store/StoreError.h"
#include "text/DateText.h"

namespace kivotra {

namespace {

const QString NumberMask = QStringLiteral("###,0;-###,0");

// A field the set doesn't have counts as text and so gets no mask.
bool isNumberColumn(AnalyzeSet set, const QString &field)
{
    const AnalyzeColumn *c = FindAnalyzeColumn(set, field);
    return c && c->numeric;
}

} // namespace

QList<report::GridColumn> AnalyzeGridColumns(AnalyzeSet set)
{
    QList<report::GridColumn> columns;
    for (const AnalyzeColumn &c : AnalyzeColumns(set))
        columns.append({c.name, c.caption, c.numeric ? report::Align::Right : report::Align::Left, {}});
    return columns;
}

std::unique_ptr<report::RowSource> AnalyzeReportRows(QSqlDatabase db, const AnalyzeQuery &query)
{
    try {
        return report::QueryRows(OpenAnalyzeRows(db, query));
    } catch (const StoreError &e) {
        // Callers of the report functions then have one error type to catch, with the store's
        // message kept.
        throw report::ReportError(e.message());
    }
}

QList<report::ExportColumn> AnalyzeExportColumns(AnalyzeSet set, const QList<report::GridColumn> &shown)
{
    QList<report::ExportColumn> exported;
    for (const report::GridColumn &c : shown)
        exported.append({c.field, c.title, isNumberColumn(set, c.field) ? NumberMask : QString()});
    return exported;
}

report::Document AnalyzePrintDocument(QSqlDatabase db, const AnalyzeRequest &request, const AnalyzeQuery &query,
                                      QList<report::GridColumn> columns, const QDate &printedOn,
                                      const std::function<report::Band(double width)> &above)
{
    // The columns were passed by value, so the mask and alignment set here don't reach the
    // caller's list.
    for (report::GridColumn &c : columns)
        if (isNumberColumn(request.set, c.field)) {
            c.mask = NumberMask;
            c.align = report::Align::Right;
        }
    report::GridOptions options;
    options.heading = AnalyzePrintTitle(request);
    options.above = above;
    const QString day = FormatIsoDate(printedOn);
    // The day is captured as a copy because the function is called for pages, not here.
    options.headerText = [day](const report::Context &) { return QStringLiteral("출력일 : ") + day; };
    options.footerText = [](const report::Context &c) {
        return QStringLiteral("Page. ") + QString::number(c.page());
    };
    auto rows = AnalyzeReportRows(db, query);
    return report::GridDocument(options.heading, columns, options, *rows);
}

} // namespace kivotra
