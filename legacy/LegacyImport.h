#pragma once

#include "legacy/LegacyReport.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace kivotra {

// Bringing a shop's data from the older program, whose data folder holds one
// Paradox table per table of this program (Gomast.DB, InOut.DB, ... with
// their .PX and .MB files), into a new store.

// Whether the folder holds the older program's customer table.
bool IsLegacyDataFolder(const QString &folder);

// Whether the store holds no customers and no sales: the only store the
// import goes into. Throws StoreError.
bool StoreTakesLegacyImport(QSqlDatabase db);

// Imports every table the folder holds into the store, in one transaction.
// Fields are found by name in any letter case; fields that an older layout
// lacks get what the upgrade steps give them; texts come from code page 949
// and are cut to the store's field sizes (each cut in the report); numbers,
// blanks and Num stay as they are, and the numbering goes on after the last
// Num the old engine handed out. The store's own first-start rows (its
// Setup record, its first master) give way to the old ones. Before the
// commit every table's rows and number sums are compared with the files';
// the customers' totals are compared with their sales and any difference
// goes into the report, unchanged. A store that holds customers or sales is
// refused. Throws LegacyDataError (damaged or foreign files, naming the
// file) or StoreError; the store is then unchanged. The progress callback
// hears the rows read so far of all.
LegacyImportReport ImportLegacyFolder(QSqlDatabase db, const QString &folder,
                                      const std::function<void(qint64 done, qint64 total)> &progress = {});

// The command `kivotra import-legacy FOLDER`: the program's store (the
// alias Kivotra) made and brought to the current layout, the folder imported
// into it and the report written beside the folder. Gives the report's
// text; throws OperationError with the operator's message.
QString RunLegacyImport(const QString &folder);

} // namespace kivotra
