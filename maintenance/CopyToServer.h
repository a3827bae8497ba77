#pragma once

#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// Moving a shop from its SQLite file to a server store shared by several
// counters: every table of the file, into an empty server store, in one
// transaction of the server. Rows keep their Num and the numbering goes on
// after the file's last number. Before the commit each table's row count and
// the sums of its number columns are compared with the file's; a difference
// rolls everything back. A target holding rows is refused (only the default
// Setup record that a first start makes counts as empty), so a shop's data
// are never mixed with or written over other data. Both stores have the
// current layout (the program's start-up made them so). Throws
// MaintenanceError with the operator's text.
struct CopiedStore {
    int tables = 0;
    qint64 rows = 0;
};
CopiedStore CopyStoreToServer(QSqlDatabase source, QSqlDatabase target);

// Whether the server store holds no rows beyond a default Setup record.
bool ServerStoreIsEmpty(QSqlDatabase target);

// The command `kivotra --copy-store-to ALIAS`: the shop's store (the alias
// Kivotra, an SQLite file) into the server store the alias names, each made
// and brought to the current layout first. Returns the text for the
// operator; throws MaintenanceError.
QString CopyStoreToAlias(const QString &serverAlias);

} // namespace kivotra
