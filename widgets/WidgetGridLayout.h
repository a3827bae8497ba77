#pragma once

#include <QString>
#include <QStringList>

class QTableView;

namespace kivotra {

// A grid's column layout (order, widths, visibility, sort marker) kept in a
// section of Kivotra.ini, one line per column named by its field, so the
// file stays readable and a column added later simply takes its default.
void SaveGridLayout(const QTableView &grid, const QString &section);
// Restores what SaveGridLayout kept; nothing without the settings file. A
// section that names a field the grid lacks, or would show one of the
// fields in neverShown, was not kept from this grid as it is: it is not
// applied, and the grid keeps its own arrangement.
void RestoreGridLayout(QTableView &grid, const QString &section, const QStringList &neverShown = {});

} // namespace kivotra
