/*
 * Takes one export from the file dialog to the written file: the chosen filter gives the format,
 * the format gives the final name, and the row source is opened after both the dialog and the
 * overwrite question have been passed.
 */
#include "report/WidgetExport.h"

#include "foundation/Prompter.h"

#include <QFileInfo>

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
    // Asked here, of the name the file is written under.
    if (QFileInfo::exists(path)
        && !prompt().confirm(QFileInfo(path).fileName()
                                 + QStringLiteral(" 파일이 이미 있습니다.\r\r바꾸시겠습니까?"),
                             Prompter::Answer::No))
        return {};
    // Opening the source is inside the try as well, so a ReportError from rows() is shown just
    // like one from the writing.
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
