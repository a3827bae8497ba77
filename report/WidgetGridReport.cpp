#include "report/WidgetGridReport.h"

#include <QHeaderView>
#include <QTableView>

namespace kivotra::report {

Document GridDocument(const QTableView &grid, const QString &title, const GridOptions &options,
                      const PageSetup &page)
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
        // Numbers stand right in the grid and so on the page.
        const QVariant alignment =
            model.rowCount() > 0 ? model.index(0, logical).data(Qt::TextAlignmentRole) : QVariant();
        const bool right = alignment.isValid() && (alignment.toInt() & Qt::AlignRight);
        layout.append(
            {name, name, double(qMax(1, header.sectionSize(logical))), right ? Align::Right : Align::Left, {}});
    }
    auto rows = ModelRows(model, columns);
    return Document::layOut(GridReport(title, layout, options, page), *rows);
}

} // namespace kivotra::report
