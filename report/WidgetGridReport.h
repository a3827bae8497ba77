#pragma once

#include "report/Report.h"

class QTableView;

namespace kivotra::report {

// Grid mode from a window's grid: its visible columns in their shown order,
// with their titles and shown widths (fitted to the page width), and the
// rows as the grid shows them. The grid's model must outlive the document's
// layout only: the document keeps the texts.
Document GridDocument(const QTableView &grid, const QString &title, const GridOptions &options,
                      const PageSetup &page = {});

} // namespace kivotra::report
