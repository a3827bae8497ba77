/*
 * Keeps a grid's column order, widths, hidden flags and sort mark in the settings file, one entry
 * per column under the field name the model gives for Qt::UserRole. Saving and restoring must
 * agree on the four comma-separated parts, since an entry with any other count is ignored.
 */
#include "foundation/WidgetGridLayout.h"

#include "foundation/IniFile.h"
#include "foundation/Settings.h"

#include <QHeaderView>
#include <QTableView>

namespace kivotra {

namespace {
QString fieldName(const QTableView &grid, int column)
{
    return grid.model()->headerData(column, Qt::Horizontal, Qt::UserRole).toString();
}
} // namespace

void SaveGridLayout(const QTableView &grid, const QString &section)
{
    const QHeaderView *header = grid.horizontalHeader();
    QList<std::pair<QString, QString>> values;
    for (int c = 0; c < header->count(); ++c) {
        const QString name = fieldName(grid, c);
        if (name.isEmpty())
            continue;
        // The sort order is stored plus one, so 0 can mean unsorted: a visible column at position
        // 2, 120 wide and sorted descending, gives "2,120,0,2".
        const int sort = header->sortIndicatorSection() == c ? int(header->sortIndicatorOrder()) + 1 : 0;
        values.append({name,
                       QStringLiteral("%1,%2,%3,%4")
                           .arg(header->visualIndex(c))
                           .arg(header->sectionSize(c))
                           .arg(header->isSectionHidden(c) ? 1 : 0)
                           .arg(sort)});
    }
    IniFile(SettingsFilePath()).writeValues(section, values);
}

void RestoreGridLayout(QTableView &grid, const QString &section)
{
    IniFile ini(SettingsFilePath());
    if (!ini.exists())
        return;
    QHeaderView *header = grid.horizontalHeader();
    QList<std::pair<int, int>> order; // (wanted visual index, column)
    for (int c = 0; c < header->count(); ++c) {
        const QStringList parts = ini.readString(section, fieldName(grid, c)).split(QLatin1Char(','));
        if (parts.size() != 4)
            continue;
        bool okVisual = false, okWidth = false;
        const int visual = parts[0].toInt(&okVisual);
        const int width = parts[1].toInt(&okWidth);
        // A hidden section reports size 0 when saved, so 0 leaves the width as it is.
        if (okWidth && width > 0)
            header->resizeSection(c, width);
        header->setSectionHidden(c, parts[2] == QLatin1String("1"));
        if (parts[3] == QLatin1String("1") || parts[3] == QLatin1String("2"))
            header->setSortIndicator(c, parts[3] == QLatin1String("1") ? Qt::AscendingOrder : Qt::DescendingOrder);
        if (okVisual)
            order.append({visual, c});
    }
    // Columns are placed from left to right, so a move never disturbs the places already filled.
    // With A, B, C saved at 2, 0, 1, B moves first (B A C), then C (B C A), and A is already in
    // place.
    std::sort(order.begin(), order.end());
    for (const auto &[visual, column] : order)
        if (visual >= 0 && visual < header->count())
            header->moveSection(header->visualIndex(column), visual);
    grid.viewport()->update();
}

} // namespace kivotra
