#pragma once

#include <QString>

class QTableView;

namespace kivotra {

// A grid's column layout (order, widths, visibility, sort marker) kept in a
// section of Kivotra.ini, one line per column named by its field, so the
// file stays readable and a column added later simply takes its default.
void SaveGridLayout(const QTableView &grid, const QString &section);
// Restores what SaveGridLayout kept; nothing without the settings file.
void RestoreGridLayout(QTableView &grid, const QString &section);

} // namespace kivotra
