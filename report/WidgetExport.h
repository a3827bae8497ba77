#pragma once

#include "report/Export.h"

#include <functional>
#include <memory>

namespace kivotra::report {

// "저장" of a list window: asks for the file with the export filter, appends
// the chosen format's extension when the name lacks it, asks before it
// replaces a file of that name, writes the rows and shows why when that
// fails. rows is called only once a file was chosen.
// Returns the file written, empty when cancelled or failed.
QString ExportWithDialog(const QString &title, const QList<ExportColumn> &columns,
                         const std::function<std::unique_ptr<RowSource>()> &rows);

} // namespace kivotra::report
