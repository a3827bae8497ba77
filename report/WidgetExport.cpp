/*
 * Links the save dialog to the exporter: the returned filter index picks the format, the format
 * completes the name, and only then are the rows opened and written.
 */
#include "report/WidgetExport.h"

#include "foundation/Prompter.h"

namespace kivotra::report {

QString ExportWithDialog(const QString &title, const QList<ExportColumn> &columns,
                         const std::function<std::unique_ptr<RowSource>()> &rows)
{
    int filter = 0;
    const QString chosen = prompt().saveFileNameAndFilter(QStringLiteral("저장"), {}, ExportFilter(), filter);
    if (chosen.isEmpty())
        return {};
    const ExportFormat format = ExportFormatAt(filter);
    const QString path = ExportFileName(chosen, format);
    // Opening the rows is inside the try too, so a ReportError from either step is shown.
    try {
        std::unique_ptr<RowSource> source = rows();
        ExportRows(path, format, columns, *source, title);
    } catch (const ReportError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
        return {};
    }
    return path;
}

} // namespace kivotra::report
