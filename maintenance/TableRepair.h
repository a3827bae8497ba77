#pragma once

#include "maintenance/MaintenanceProgress.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

namespace kivotra {

// The tables of the store, in the store's own order.
QStringList StoreTables(QSqlDatabase db);

// Checks and tidies the whole store: per table an integrity check and a
// rebuild of its indexes, then VACUUM (which drops the space of deleted
// rows) and a checkpoint that empties the store's -wal. tableDone(index,
// count) follows each table; it returns false to stop before the next one.
// The free space VACUUM needs is checked first. A problem found stops the
// run with SQLite's own text (MaintenanceError); tables done before stay done.
void RepairTables(QSqlDatabase db, const QString &dataPath,
                  const std::function<bool(int index, int count)> &tableDone = {});

} // namespace kivotra
