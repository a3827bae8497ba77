#pragma once

#include "report/Report.h"

class QTableView;

namespace kivotra::report {

// Grid mode from a window's grid: its visible columns in their shown order,
// with their titles, and the rows as the grid shows them. The grid's model
// must outlive the document's layout only: the document keeps the texts.
Document GridDocument(const QTableView &grid, const QString &title, const GridOptions &options,
                      const PageSetup &page = {});

// The same columns for rows read from the grid's source (a query) instead of
// its model: each named by the field its model gives as the header's
// Qt::UserRole (a store model's field name), else by its title.
QList<GridColumn> GridColumns(const QTableView &grid);

} // namespace kivotra::report
