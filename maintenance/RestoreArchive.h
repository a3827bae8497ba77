#pragma once

#include "maintenance/MaintenanceProgress.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace kivotra {

// The largest amount of data an archive may unpack to: far above any
// shop's store, and far below what would fill a disk by surprise.
inline constexpr qint64 DefaultRestoreCap = qint64(16) << 30;

// What the caller does at the moments a restore reaches. Each may be empty.
struct RestoreSteps {
    enum class Stage { CheckingStore, SafetyArchive, PuttingInPlace };
    std::function<void(Stage)> stageBegins;
    // Runs once the archive has passed every check; throws to stop the
    // restore with nothing changed.
    std::function<void()> safetyArchive;
    // Around the replacement: the shared models let go of the store and
    // read it again.
    std::function<void()> closeTables;
    std::function<void()> openTables;
};

// Whether an entry name of an archive is a bare file name that can only
// land in the folder it is unpacked into.
bool IsBareFileName(const QString &name);

// An archive of the Paradox-era program (its tables, no store of this
// program), which a restore refuses: its tables are imported instead.
class ParadoxEraArchive : public MaintenanceError {
public:
    using MaintenanceError::MaintenanceError;
};

// Brings the data folder back to the content of a backup archive. Every
// check runs before anything changes: the archive's entries (names, links,
// encryption, duplicates, sizes against the cap and the free space, each
// entry's compression ratio against any real file's, CRCs as
// they are unpacked into a staging folder inside the data folder), then its
// store (SQLite, sound, this program's tables; an older layout is
// upgraded). Then the safety archive, then the files are put in place as
// one recoverable step (RestoreStaging): the store is replaced through the
// live connection in one write transaction and the other files are moved
// in; a kill on the way is completed by the next start. Returns the number
// of files the archive held. Throws MaintenanceError with the reason; the
// data folder is then as it was.
int RestoreArchive(QSqlDatabase live, const QString &dataPath, const QString &archivePath,
                   const RestoreSteps &steps = {}, const MaintenanceProgress &progress = {},
                   qint64 cap = DefaultRestoreCap);

// Every check RestoreArchive makes before it changes anything, on a copy
// unpacked into a temporary folder that is gone afterwards; the shop's data
// are not touched. Returns the number of files the archive holds. Throws
// MaintenanceError with the reason the archive would be refused.
int VerifyArchive(const QString &archivePath, const MaintenanceProgress &progress = {},
                  qint64 cap = DefaultRestoreCap);

// Whether the archive is one of the Paradox-era program. Throws
// MaintenanceError when it cannot be read as an archive.
bool IsParadoxEraArchive(const QString &archivePath);

// Unpacks every entry of the archive into the folder, after the entry
// checks of a restore (names, links, encryption, duplicates, sizes against
// the cap and the folder's free space, CRCs as they are unpacked). Gives
// the number of files. Throws MaintenanceError.
int UnpackArchive(const QString &archivePath, const QString &folder, const MaintenanceProgress &progress = {},
                  qint64 cap = DefaultRestoreCap);

} // namespace kivotra
