/*
 * Writes a grid's column order, widths, hidden flags and sort mark to a section of the settings
 * file and puts them back. Each column has one entry under its field name, which the model gives
 * for Qt::UserRole, so a layout is matched by field and not by column number. Restoring checks the
 * whole section before it touches the header, so a refused layout leaves the grid as it was.
 */
#include "widgets/WidgetGridLayout.h"

#include "foundation/Logging.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QHeaderView>
#include <QSet>
#include <QTableView>

namespace kivotra {

namespace {
// Wider than any screen: a width beyond it was not set by a hand on a grid.
constexpr int MaxColumnWidth = 10000;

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
        // Without a field name there is no key to store the column under.
        if (name.isEmpty())
            continue;
        // Qt::AscendingOrder is 0, so one is added to keep 0 free for "not sorted": 1 is
        // ascending, 2 descending.
        const int sort = header->sortIndicatorSection() == c ? int(header->sortIndicatorOrder()) + 1 : 0;
        // The order is place, width, hidden, sort: a visible column in third place, 120 wide and
        // sorted descending, is stored as "2,120,0,2".
        values.append({name,
                       QStringLiteral("%1,%2,%3,%4")
                           .arg(header->visualIndex(c))
                           .arg(header->sectionSize(c))
                           .arg(header->isSectionHidden(c) ? 1 : 0)
                           .arg(sort)});
    }
    IniFile(SettingsFilePath()).writeValues(section, values);
}

void RestoreGridLayout(QTableView &grid, const QString &section, const QStringList &neverShown)
{
    IniFile ini(SettingsFilePath());
    if (!ini.exists())
        return;
    QHeaderView *header = grid.horizontalHeader();
    QStringList fields;
    for (int c = 0; c < header->count(); ++c)
        fields << fieldName(grid, c);
    for (const auto &[field, line] : ini.readSection(section)) {
        if (!fields.contains(field, Qt::CaseInsensitive)) {
            qCWarning(lcStartup) << "grid layout" << section << "names the unknown field" << field
                                 << "; the grid keeps its own layout";
            return;
        }
        // Anything but 1 in the hidden part counts as showing the column, a missing part included,
        // so "3,80,0,0" for such a field refuses the layout.
        if (neverShown.contains(field, Qt::CaseInsensitive)
            && line.section(QLatin1Char(','), 2, 2).trimmed() != "1") {
            qCWarning(lcStartup) << "grid layout" << section << "would show the hidden field" << field
                                 << "; the grid keeps its own layout";
            return;
        }
    }
    struct Kept {
        int column, visual, width;
        bool hidden;
        int sort;
    };
    // A section damaged by hand or by a crash is not half applied: a
    // column out of place or a width no one could see leaves the grid's
    // own layout instead.
    QList<Kept> kept;
    // Places already claimed; two columns with the same place make the section damaged.
    QSet<int> visuals;
    for (int c = 0; c < header->count(); ++c) {
        const QString line = ini.readString(section, fieldName(grid, c));
        // A column with no entry is left out of the checks and keeps its own settings.
        if (line.isEmpty())
            continue;
        const QStringList parts = line.split(QLatin1Char(','));
        bool ok[4] = {false, false, false, false};
        QList<int> v;
        for (int i = 0; i < parts.size() && i < 4; ++i)
            v << parts[i].trimmed().toInt(&ok[i]);
        // The count of parts is tested first because v has four items to index only when it holds.
        // The ok flags are needed as well, since toInt gives 0 for text that is no number, and 0
        // is a valid value in each part.
        const bool sound = parts.size() == 4 && ok[0] && ok[1] && ok[2] && ok[3] && v[0] >= 0
            && v[0] < header->count() && !visuals.contains(v[0]) && v[1] >= 0 && v[1] <= MaxColumnWidth
            && (v[2] == 0 || v[2] == 1) && v[3] >= 0 && v[3] <= 2;
        if (!sound) {
            qCWarning(lcStartup) << "grid layout" << section << "is damaged; the grid keeps its own layout";
            return;
        }
        visuals.insert(v[0]);
        kept.append({c, v[0], v[1], v[2] == 1, v[3]});
    }
    for (const Kept &k : kept) {
        if (k.width > 0) // a hidden column is kept with no width: it takes its own when shown
            header->resizeSection(k.column, k.width);
        header->setSectionHidden(k.column, k.hidden);
        // A stored 0 leaves the sort indicator as it is.
        if (k.sort > 0)
            header->setSortIndicator(k.column, k.sort == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // A move shifts the columns between the old and the new place. When every column has an entry,
    // filling the places from the left leaves those already filled alone: with A, B, C meant for
    // places 2, 0, 1, moving B gives B, A, C and moving C gives B, C, A.
    std::sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.visual < b.visual; });
    for (const Kept &k : kept)
        header->moveSection(header->visualIndex(k.column), k.visual);
    grid.viewport()->update();
}

} // namespace kivotra
