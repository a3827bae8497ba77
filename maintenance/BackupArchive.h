#pragma once

#include "maintenance/MaintenanceProgress.h"

#include <QDateTime>
#include <QFileInfoList>
#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// A backup is a zip of every file directly in the data folder, under its
// bare name, deflated, each entry dated with its file's date. The store goes
// in as a snapshot of the live connection, never as Kivotra.db's bytes on
// disk, and its -wal, -shm and -journal files never go in.

inline const QString SafetyArchivePrefix = QStringLiteral("Auto_");

// "YYMMDD_hhmmss.zip" of the moment, with the prefix in front.
QString ArchiveFileName(const QDateTime &moment, const QString &prefix = {});

// The backup folder for a BackupPath setting: the setting itself when it is
// an absolute path of this machine, else the program folder's Backup. A
// setting that had to be passed over (an old Windows path, say) gives a note
// for the operator.
struct BackupFolder {
    QString path;
    QString note;
};
BackupFolder ChooseBackupFolder(const QString &backupPath);

// The archive a backup started now writes: the shop's backup folder, made
// with its parents when missing, and the name of this moment. Throws
// MaintenanceError when the folder cannot be made.
struct BackupPlan {
    QString archivePath;
    QString note;
};
BackupPlan PlanBackup(QSqlDatabase db, const QString &prefix = {});

// The files of the data folder a backup takes, the store first.
QFileInfoList DataFolderFiles(const QString &dataPath);

// Moves an existing file aside to the first free name "<base> (n).<ext>" in
// its folder and gives that name; an archive is never overwritten.
QString MoveAside(const QString &path);

// Run at start: removes what backups killed on the way left in the shop's
// backup folder, the store's snapshot and the archive's temporary file.
// Those of a backup still running (in another copy of the program) stay.
void RemoveBackupLeftovers(QSqlDatabase db);

// Writes the archive of the data folder and returns the number of files in
// it. The archive is written under a temporary name and renamed at the end,
// so a failed or cancelled run leaves nothing under archivePath (an older
// archive of that name has been moved aside). Throws MaintenanceError.
int MakeArchive(QSqlDatabase db, const QString &dataPath, const QString &archivePath,
                const MaintenanceProgress &progress = {});

} // namespace kivotra
