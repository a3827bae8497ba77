#pragma once

#include "analysis/AnalyzeQuery.h"
#include "report/Export.h"
#include "report/Report.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <memory>

namespace kivotra {

// How a run of the analysis leaves the program: as a file (the window's
// "저장", `kivotra export`) and as pages (its "출력", `kivotra print`).
// The window passes the columns its grid shows; the command line, which has
// no grid, passes AnalyzeGridColumns.

// The set's columns as its grid first shows them: every column in the
// set's order, under its caption (the renderer measures their widths).
QList<report::GridColumn> AnalyzeGridColumns(AnalyzeSet set);

// The run's rows for the exporter and the renderer, read forward only; a
// store failure reaches them as their own ReportError.
std::unique_ptr<report::RowSource> AnalyzeReportRows(QSqlDatabase db, const AnalyzeQuery &query);

// The exporter's columns for the shown ones: numbers as the grid shows
// them. The file is titled with the set's text (AnalyzeSetText).
QList<report::ExportColumn> AnalyzeExportColumns(AnalyzeSet set, const QList<report::GridColumn> &shown);

// The print of the run: its columns measured on the rows and fitted to the
// page, portrait or landscape as they need, the title with the period over the
// first page, "출력일 : " and the day above every page, "Page. n" under it,
// numbers right-aligned under the grid's mask, and the block `above` (the
// window's charts) under the title. Throws report::ReportError.
report::Document AnalyzePrintDocument(QSqlDatabase db, const AnalyzeRequest &request, const AnalyzeQuery &query,
                                      QList<report::GridColumn> columns, const QDate &printedOn,
                                      const std::function<report::Band(double width)> &above = {});

} // namespace kivotra
