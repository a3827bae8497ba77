#pragma once

#include "maintenance/MaintenanceProgress.h"

#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// A server store goes into a backup archive as a dump of its database, made
// and read back by the PostgreSQL client tools of this machine (pg_dump -Fc,
// pg_restore), beside the data folder's other files. The tools must be of
// the server's major version: an older pg_dump refuses a newer server, and a
// newer one writes what an older pg_restore cannot read. The password reaches
// them through their environment, never their command line.

// The archive entry of the dump, where a file store has its Kivotra.db.
inline const QString ServerDumpName = QStringLiteral("Kivotra.dump");

// Writes the dump of the server store into the file. Throws MaintenanceError:
// no client of the server's version, or the dump failed (the tool's words).
void DumpServerStore(QSqlDatabase db, const QString &file, const MaintenanceProgress &progress = {});

// Checks that the file is a dump of this program's store before anything is
// changed. Throws MaintenanceError.
void CheckServerDump(QSqlDatabase db, const QString &file);

// Replaces the store's tables with the dump's in one transaction: on failure
// the store is as it was. Throws MaintenanceError.
void RestoreServerDump(QSqlDatabase db, const QString &file, const MaintenanceProgress &progress = {});

} // namespace kivotra
