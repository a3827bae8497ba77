/*
 * Packs the data folder into one zip and clears up after runs that were killed. PlanBackup picks
 * the folder and the name; MakeArchive takes the file list with the store in front, puts a locked
 * snapshot or a server dump in the store's place and adds the other files from disk. Adding an
 * entry just queues it: compressing, progress and cancelling happen in zip_close. The snapshot's
 * name carries the archive's name, and RemoveBackupLeftovers uses that and the lock to tell a
 * running backup from a dead one.
 */
#include "maintenance/BackupArchive.h"

#include "foundation/Clock.h"
#include "foundation/Logging.h"
#include "foundation/ProcessState.h"
#include "maintenance/FileLock.h"
#include "maintenance/ServerBackup.h"
#include "maintenance/StoreCopy.h"
#include "maintenance/ZipErrors.h"
#include "store/CreateDB.h"
#include "store/ShopSetup.h"
#include "store/SqlDialect.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <zip.h>

namespace kivotra {

namespace {

const QString SnapshotPrefix = QStringLiteral(".Kivotra-snapshot-");

QString storeName()
{
    // The folder given here is a dummy; just the file name of the resulting path is kept, so the
    // name is not spelled out a second time.
    return QFileInfo(StoreFile(QStringLiteral("."))).fileName();
}

// The files SQLite keeps beside the store while it is open: never archived,
// never restored.
bool isStoreCompanion(const QString &name)
{
    const QString store = storeName();
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        if (name == store + QLatin1String(suffix))
            return true;
    return false;
}

// Turns libzip's progress (each entry an equal share of the whole) into the
// current file, its percentage and the share of the bytes done.
struct CloseProgress {
    const MaintenanceProgress *progress;
    QStringList names;
    QList<qint64> sizes;
    QList<qint64> before; // bytes of the entries ahead of each one
    qint64 total = 0;
    int current = -1;
    bool saving = false;

    // With two files of 100 and 300 bytes, a whole of 0.75 gives 1.5: entry 1, half done, and (100
    // + 150) / 400 = 62 percent of the bytes. At 1.0 the index would be 2, so it is clamped to the
    // last entry, which then counts as complete.
    void report(double whole)
    {
        const int n = int(names.size());
        if (n == 0)
            return;
        const int entry = std::clamp(int(whole * n), 0, n - 1);
        const double inFile = std::clamp(whole * n - entry, 0.0, 1.0);
        if (entry != current) {
            current = entry;
            progress->begin(names[entry]);
        }
        const double bytes = total > 0 ? (before[entry] + inFile * sizes[entry]) / double(total) : whole;
        progress->advance(int(inFile * 100), int(bytes * 100));
        // The flag lets the saving callback run once, however often the end is reported.
        if (whole >= 1.0 && !saving) {
            saving = true;
            if (progress->saving)
                progress->saving();
        }
    }
};

// libzip writes an archive as "<name>.XXXXXX" beside it and renames it at
// the end; only names of the program's own archives are taken for one.
const QRegularExpression UnfinishedArchive(QStringLiteral("^((Auto_)?\\d{6}_\\d{6}\\.zip)\\.[A-Za-z0-9]{6}$"));

} // namespace

QString ArchiveFileName(const QDateTime &moment, const QString &prefix)
{
    // The name is exact to the second, so two archives of one second would share it; MakeArchive
    // moves the earlier one aside.
    return prefix + moment.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral(".zip");
}

BackupFolder ChooseBackupFolder(const QString &backupPath)
{
    const QString fallback = ProgramFile(QStringLiteral("Backup"));
    const QString path = backupPath.trimmed();
    if (path.isEmpty())
        return {fallback, {}};
    // Either test is enough to pass the setting over: a relative path fails the first, an absolute
    // one holding a backslash the second.
    if (!QDir::isAbsolutePath(path) || path.contains(QLatin1Char('\\')))
        return {
            fallback,
            QStringLiteral("백업경로 \"%1\"는 이 컴퓨터의 경로가 아니므로 %2에 저장합니다.").arg(path, fallback)};
    return {QDir::cleanPath(path), {}};
}

BackupPlan PlanBackup(QSqlDatabase db, const QString &prefix)
{
    const BackupFolder folder = ChooseBackupFolder(LoadShopSetup(db).BackupPath);
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder.path) || !QFileInfo(folder.path).isDir())
        throw MaintenanceError(QStringLiteral("백업 폴더를 만들 수 없습니다.\r\r%1").arg(folder.path));
    return {QDir(folder.path).filePath(ArchiveFileName(Clock::now(), prefix)), folder.note};
}

QFileInfoList DataFolderFiles(const QString &dataPath)
{
    QFileInfoList files;
    const QString store = storeName();
    // Hidden and system files are taken too, subfolders are not. The list comes sorted by name,
    // and putting the store in front lets MakeArchive find it by looking at the first entry alone.
    for (const QFileInfo &info :
         QDir(dataPath).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (isStoreCompanion(info.fileName()))
            continue;
        if (info.fileName() == store)
            files.prepend(info);
        else
            files.append(info);
    }
    return files;
}

QString MoveAside(const QString &path)
{
    const QFileInfo info(path);
    // For a.b.zip this tries "a.b (1).zip", then "a.b (2).zip" and so on. QFile::rename does not
    // overwrite, so a name taken between the test and the move ends in the exception, not in a
    // lost file.
    for (int n = 1;; ++n) {
        const QString free = info.dir().filePath(
            QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
        if (QFileInfo::exists(free))
            continue;
        if (!QFile::rename(path, free))
            throw MaintenanceError(QStringLiteral("같은 이름의 백업 파일을 옮길 수 없습니다.\r\r%1").arg(path));
        return free;
    }
}

void RemoveBackupLeftovers(QSqlDatabase db)
{
    QDir folder;
    try {
        folder.setPath(ChooseBackupFolder(LoadShopSetup(db).BackupPath).path);
    } catch (const OperationError &) {
        return; // no backups of this store here
    }
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
    // The unfinished archives first: one begun after this look has a
    // snapshot that is locked by the time the snapshots are looked at.
    const QStringList unfinished = folder.entryList(files).filter(UnfinishedArchive);
    // A snapshot's own rollback journal goes with it.
    auto removeSnapshot = [&folder](const QString &name) {
        QFile::remove(folder.filePath(name + QStringLiteral("-journal")));
        if (QFile::remove(folder.filePath(name)))
            qCInfo(lcBackup).noquote() << "removed the snapshot of a backup that was stopped:" << name;
    };
    QSet<QString> running;
    for (const QString &name : folder.entryList({SnapshotPrefix + QLatin1Char('*')}, files)) {
        // A journal whose snapshot still exists is left to removeSnapshot; one left alone is
        // deleted here. The 8 characters cut off are "-journal".
        if (name.endsWith(QLatin1String("-journal"))) {
            if (!QFileInfo::exists(folder.filePath(name.chopped(8))))
                QFile::remove(folder.filePath(name));
            continue;
        }
        // Getting the lock means that no backup is using the snapshot, and it is held until the
        // end of this pass, so also during the removal. Otherwise the archive's name is cut out of
        // the snapshot's: the prefix goes in front and 7 characters, a dash and six random ones,
        // at the end.
        const FileLock lock(folder.filePath(name));
        if (lock.held())
            removeSnapshot(name);
        else
            running.insert(name.mid(SnapshotPrefix.size()).chopped(7)); // "-XXXXXX"
    }
    for (const QString &name : unfinished) {
        // The captured part is the archive's name without libzip's random ending, the same form in
        // which running holds it.
        if (running.contains(UnfinishedArchive.match(name).captured(1)))
            continue;
        if (QFile::remove(folder.filePath(name)))
            qCInfo(lcBackup).noquote() << "removed the unfinished archive of a backup that was stopped:" << name;
    }
}

int MakeArchive(QSqlDatabase db, const QString &dataPath, const QString &archivePath,
                const MaintenanceProgress &progress)
{
    if (dataPath.isEmpty() || !QFileInfo(dataPath).isDir())
        throw MaintenanceError(QStringLiteral("데이터 경로를 알 수 없습니다."));
    // A server store goes in as its dump, in the place of the store file.
    const bool server = sql::IsServer(db);
    const QString store = server ? ServerDumpName : storeName();
    QFileInfoList files = DataFolderFiles(dataPath);
    if (server) {
        // A file in the data folder that bears the dump's name would put that name into the zip
        // twice, which libzip refuses. The entry put in front stands for the dump and need not
        // exist on disk.
        files.removeIf([&](const QFileInfo &f) { return f.fileName() == store; });
        files.prepend(QFileInfo(QDir(dataPath).filePath(store)));
    }
    if (QFileInfo::exists(archivePath))
        MoveAside(archivePath);

    // Named for the archive and locked until the archive is in place: a
    // snapshot nobody holds, and the archive's unfinished temporary files,
    // are what a killed backup left (RemoveBackupLeftovers).
    QTemporaryFile snapshot(
        QFileInfo(archivePath)
            .dir()
            .filePath(SnapshotPrefix + QFileInfo(archivePath).fileName() + QStringLiteral("-XXXXXX")));
    if (!snapshot.open())
        throw MaintenanceError(QStringLiteral("백업 파일을 만들 수 없습니다.\r\r%1\r\r"
                                              "백업 폴더의 디스크 공간과 쓰기 권한을 확인하세요.")
                                   .arg(QDir::toNativeSeparators(QFileInfo(archivePath).absolutePath())),
                               snapshot.errorString());
    // Closing keeps the file and its name, so that the store can be written into it; it is deleted
    // when the object goes out of scope. The lock is declared later and therefore released just
    // before that.
    snapshot.close();
    const FileLock running(snapshot.fileName());

    CloseProgress closing{&progress, {}, {}, {}, 0};
    for (const QFileInfo &f : files) {
        closing.names << f.fileName();
        closing.before << closing.total;
        closing.sizes << f.size();
        closing.total += f.size();
    }
    // When the data folder has no store file, this is skipped and the other files are archived
    // alone. Setting current to 0 keeps report from announcing the store again.
    if (!files.isEmpty() && files.first().fileName() == store) {
        closing.current = 0;
        progress.begin(store);
        if (server)
            DumpServerStore(db, snapshot.fileName(), progress);
        else
            SnapshotStore(db, snapshot.fileName(), [&](double done) {
                // The share of the whole stays at 0 while the snapshot is made; it starts to move
                // in zip_close.
                progress.advance(int(done * 100), 0);
                return !progress.cancelled();
            });
        closing.sizes[0] = QFileInfo(snapshot.fileName()).size();
    }

    int error = 0;
    // ZIP_EXCL makes an existing file an error, which is why an older archive had to be moved
    // aside first.
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    const QString cannotMake = QStringLiteral("백업 파일을 만들 수 없습니다.");
    if (!za)
        throw ZipFailure(cannotMake, error);
    auto fail = [&] {
        // The error belongs to za, so the exception is built before za is discarded.
        MaintenanceError failure = ZipFailure(cannotMake, zip_get_error(za));
        zip_discard(za);
        return failure;
    };
    for (const QFileInfo &f : files) {
        const bool isStore = f.fileName() == store;
        const QString source = isStore ? snapshot.fileName() : f.filePath();
        // The file is read in zip_close, not here, so the snapshot has to exist until then.
        zip_source_t *src = zip_source_file(za, QFile::encodeName(source).constData(), 0, 0);
        if (!src)
            throw fail();
        const zip_int64_t index = zip_file_add(za, f.fileName().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip takes over the source when the entry is added; after a failed add it still
            // belongs to this code.
            zip_source_free(src);
            throw fail();
        }
        QDateTime date = isStore && server ? Clock::now() : f.lastModified();
        if (isStore && !server) {
            // The newest changes of the store may still sit in its -wal.
            const QFileInfo wal(f.filePath() + QStringLiteral("-wal"));
            if (wal.exists())
                date = std::max(date, wal.lastModified());
        }
        if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 6) < 0
            || zip_file_set_mtime(za, zip_uint64_t(index), time_t(date.toSecsSinceEpoch()), 0) < 0)
            throw fail();
    }
    // Progress comes in steps of about 0.2 percent. Both callbacks keep a pointer to closing,
    // which therefore has to outlive zip_close.
    zip_register_progress_callback_with_state(
        za, 0.002, [](zip_t *, double whole, void *state) { static_cast<CloseProgress *>(state)->report(whole); },
        nullptr, &closing);
    zip_register_cancel_callback_with_state(
        za,
        [](zip_t *, void *state) { return static_cast<CloseProgress *>(state)->progress->cancelled() ? 1 : 0; },
        nullptr, &closing);
    // A successful close frees za, but after a failed one it is still open and has to be
    // discarded. A cancelled run is told apart by its error code and gets its own exception.
    if (zip_close(za) < 0) {
        if (zip_error_code_zip(zip_get_error(za)) == ZIP_ER_CANCELLED) {
            zip_discard(za);
            throw MaintenanceCancelled();
        }
        throw fail();
    }
    return int(files.size());
}

} // namespace kivotra
