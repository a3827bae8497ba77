#pragma once

#include "maintenance/FileLock.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kivotra {

// The staging folder of a restore inside the data folder
// (.Kivotra-restore): the archive's files are unpacked and checked there,
// then put in place as one recoverable step. The data folder is locked for
// the whole restore, so no other copy of the program takes a restore under
// way for the leftover of a killed one.
class RestoreStaging {
public:
    // Locks the data folder and makes an empty staging folder, removing what
    // a restore killed before its commit left. Throws MaintenanceError when
    // another restore is under way, or one that committed waits for the next
    // start to complete it.
    explicit RestoreStaging(const QString &dataPath);
    ~RestoreStaging(); // removes the staging folder
    RestoreStaging(const RestoreStaging &) = delete;
    RestoreStaging &operator=(const RestoreStaging &) = delete;

    // Where the entries of the archive are unpacked, and where one of them is.
    QString folder() const;
    QString file(const QString &name) const;

    // Puts the staged files in place. First a commit mark is written: from
    // then on a kill cannot stop the restore halfway, the next start
    // completes it (FinishInterruptedRestore). Then the staged store
    // replaces the live one in one transaction of the live connection and
    // every other staged file replaces its namesake in the data folder.
    // Gives the names of files that could not be moved. Throws
    // MaintenanceError, with nothing changed, when the store cannot be
    // replaced.
    QStringList putInPlace(QSqlDatabase live);
    // The same for a server store, whose dump goes into the server in one
    // transaction of its own (replaceServerStore). A later start could not
    // redo that, so no commit mark is written: after a kill between the two
    // steps the server holds the archive's tables and the data folder's
    // other files stay the old ones.
    QStringList putInPlace(const std::function<void()> &replaceServerStore);

private:
    QString m_dataPath;
    FileLock m_lock;
};

// Run at start, before the store is opened. A restore killed after its
// commit mark is completed: the store and every other file become the
// archive's; the staging folder of one killed before is removed, leaving
// the data folder as it was. Nothing is done while another copy restores.
// Gives the operator's message when the completion failed: the program
// must then end, with the data folder left for the next start to complete.
std::optional<QString> FinishInterruptedRestore(const QString &dataPath);

} // namespace kivotra
