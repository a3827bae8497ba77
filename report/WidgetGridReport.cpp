/*
 * Turns the column state of an on-screen table into report columns, and its model into report
 * rows. A single walk over the header yields model column numbers and layout entries as parallel
 * lists. One entry point reads the rows through those numbers, the other swaps titles for field
 * names where the model has them.
 */
#include "report/WidgetGridReport.h"

#include <QHeaderView>
#include <QTableView>

namespace kivotra::report {

namespace {

// The visible columns in shown order: their model columns and layout, each
// named by its title. Numbers stand right in the grid and so on the page.
std::pair<QList<int>, QList<GridColumn>> shownColumns(const QTableView &grid)
{
    const QAbstractItemModel &model = *grid.model();
    const QHeaderView &header = *grid.horizontalHeader();
    QList<int> columns;
    QList<GridColumn> layout;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (grid.isColumnHidden(logical))
            continue;
        columns.append(logical);
        const QString name = model.headerData(logical, Qt::Horizontal).toString();
        // The first row's alignment stands for the whole column; an empty model gives no sample,
        // so its columns come out left-aligned.
        const QVariant alignment =
            model.rowCount() > 0 ? model.index(0, logical).data(Qt::TextAlignmentRole) : QVariant();
        // Tests the single flag, so right combined with vertical centring counts too.
        const bool right = alignment.isValid() && (alignment.toInt() & Qt::AlignRight);
        layout.append({name, name, right ? Align::Right : Align::Left, {}});
    }
    return {columns, layout};
}

} // namespace

QList<GridColumn> GridColumns(const QTableView &grid)
{
    auto [columns, layout] = shownColumns(grid);
    // Index i fits both lists because shownColumns appends to them together.
    for (int i = 0; i < columns.size(); ++i) {
        const QString field = grid.model()->headerData(columns.at(i), Qt::Horizontal, Qt::UserRole).toString();
        if (!field.isEmpty())
            layout[i].field = field;
    }
    return layout;
}

Document GridDocument(const QTableView &grid, const QString &title, const GridOptions &options,
                      const PageSetup &page)
{
    const auto [columns, layout] = shownColumns(grid);
    auto rows = ModelRows(*grid.model(), columns);
    return GridDocument(title, layout, options, *rows, page);
}

} // namespace kivotra::report
