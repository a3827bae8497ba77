#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace kivotra {

// Whole-store copies through SQLite's online backup, so a store is never
// copied as a file that may be mid-write and its -wal, -shm and -journal
// files never travel. Both throw MaintenanceError with SQLite's own text.

// Writes a consistent snapshot of the open store into a new file (rollback
// journal mode, self-contained). Commits of other connections meanwhile go
// on and are simply not in it. step gets the copied fraction (0..1) and
// returns false to stop (MaintenanceCancelled).
void SnapshotStore(QSqlDatabase live, const QString &target, const std::function<bool(double)> &step = {});

// Replaces the whole content of the open store with the store file source,
// in one write transaction of the live connection: a crash leaves the old
// store or the new one, and no stale -wal of either can be replayed over the
// other. The live connection must have no statement or transaction open.
void CopyStoreInto(QSqlDatabase live, const QString &source);

// The page size of the open store.
int StorePageSize(QSqlDatabase db);

} // namespace kivotra
