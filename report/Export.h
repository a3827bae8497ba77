#pragma once

// The program's one exporter: a list of rows to a text, CSV, HTML, RTF or
// Excel file, as the grids' "저장" offers them.
//
//   const QList<report::ExportColumn> columns = {{"GDate", "월일"}, {"Inpay", "수입 금액", ",0"}};
//   auto rows = report::QueryRows(std::move(query));
//   report::ExportRows(path, report::ExportFormat::Csv, columns, *rows);   // throws ReportError
//
// Window side: report/WidgetExport.h asks for the file with the save dialog
// and shows a failure.
//
// Text formats write what a grid shows (a column's mask applied to numbers,
// blanks empty), as UTF-8 with a byte order mark; a text cell that would
// start a formula in a spreadsheet is kept a text (a leading apostrophe in
// TXT and CSV, the text format in HTML, which marks every text cell so: leading
// zeros stay). The workbook keeps numbers as numbers with "#,##0", dates as
// dates, every text as it is; columns as wide as their content. The RTF
// table fits A4 (landscape when wide). The file is written through a
// temporary file, so a failed export leaves an old file whole.

#include "report/Report.h"

#include <QList>
#include <QString>

namespace kivotra::report {

enum class ExportFormat { Text, Csv, Html, Rtf, Xlsx };

struct ExportColumn {
    QString field; // the row source's field name
    QString title;
    QString mask; // numbers only: the display format; empty for text columns
};

// The save dialog's filter, one entry per format in ExportFormat's order,
// saying which keeps types. The old grids offered "xls"; the workbook
// written is the current .xlsx.
QString ExportFilter();
ExportFormat ExportFormatAt(int filterIndex); // out of range: Text
QString ExportExtension(ExportFormat format); // "txt", "csv", "htm", "rtf", "xlsx"
// The name with "." and the format's extension appended, unless it already
// ends with that extension (in any case): list.txt chosen as Excel becomes
// list.txt.xlsx.
QString ExportFileName(const QString &name, ExportFormat format);

// Writes the title row and every row. Throws ReportError with the reason.
void ExportRows(const QString &path, ExportFormat format, const QList<ExportColumn> &columns, RowSource &rows,
                const QString &title = {});

} // namespace kivotra::report
