#include "maintenance/BackupArchive.h"

#include "foundation/Clock.h"
#include "foundation/ProcessState.h"
#include "maintenance/ServerBackup.h"
#include "maintenance/StoreCopy.h"
#include "store/CreateDB.h"
#include "store/ShopSetup.h"
#include "store/SqlDialect.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <zip.h>

namespace kivotra {

namespace {

QString storeName()
{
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

QString zipText(zip_t *za)
{
    return QString::fromUtf8(zip_strerror(za));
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
        if (whole >= 1.0 && !saving) {
            saving = true;
            if (progress->saving)
                progress->saving();
        }
    }
};

} // namespace

QString ArchiveFileName(const QDateTime &moment, const QString &prefix)
{
    return prefix + moment.toString(QStringLiteral("yyMMdd_HHmmss")) + QStringLiteral(".zip");
}

BackupFolder ChooseBackupFolder(const QString &backupPath)
{
    const QString fallback = ProgramFile(QStringLiteral("Backup"));
    const QString path = backupPath.trimmed();
    if (path.isEmpty())
        return {fallback, {}};
    if (!QDir::isAbsolutePath(path) || path.contains(QLatin1Char('\\')))
        return {
            fallback,
            QStringLiteral("백업경로 \"%1\"는 이 컴퓨터의 경로가 아니므로 %2에 저장합니다.").arg(path, fallback)};
    return {QDir::cleanPath(path), {}};
}

BackupPlan PlanBackup(QSqlDatabase db, const QString &prefix)
{
    const BackupFolder folder = ChooseBackupFolder(LoadShopSetup(db).BackupPath);
    if (!QDir().mkpath(folder.path) || !QFileInfo(folder.path).isDir())
        throw MaintenanceError(QStringLiteral("백업 폴더를 만들 수 없습니다.\r\r%1").arg(folder.path));
    return {QDir(folder.path).filePath(ArchiveFileName(Clock::now(), prefix)), folder.note};
}

QFileInfoList DataFolderFiles(const QString &dataPath)
{
    QFileInfoList files;
    const QString store = storeName();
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
        files.removeIf([&](const QFileInfo &f) { return f.fileName() == store; });
        files.prepend(QFileInfo(QDir(dataPath).filePath(store)));
    }
    if (QFileInfo::exists(archivePath))
        MoveAside(archivePath);

    QTemporaryFile snapshot(QFileInfo(archivePath).dir().filePath(QStringLiteral(".Kivotra-snapshot-XXXXXX")));
    if (!snapshot.open())
        throw MaintenanceError(QStringLiteral("백업 파일을 만들 수 없습니다.\r\r%1").arg(snapshot.errorString()));
    snapshot.close();

    CloseProgress closing{&progress, {}, {}, {}, 0};
    for (const QFileInfo &f : files) {
        closing.names << f.fileName();
        closing.before << closing.total;
        closing.sizes << f.size();
        closing.total += f.size();
    }
    if (!files.isEmpty() && files.first().fileName() == store) {
        closing.current = 0;
        progress.begin(store);
        if (server)
            DumpServerStore(db, snapshot.fileName(), progress);
        else
            SnapshotStore(db, snapshot.fileName(), [&](double done) {
                progress.advance(int(done * 100), 0);
                return !progress.cancelled();
            });
        closing.sizes[0] = QFileInfo(snapshot.fileName()).size();
    }

    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw MaintenanceError(QStringLiteral("백업 파일을 만들 수 없습니다.\r\r%1").arg(text));
    }
    auto fail = [&](const QString &text) {
        zip_discard(za);
        return MaintenanceError(QStringLiteral("백업 파일을 만들 수 없습니다.\r\r%1").arg(text));
    };
    for (const QFileInfo &f : files) {
        const bool isStore = f.fileName() == store;
        const QString source = isStore ? snapshot.fileName() : f.filePath();
        zip_source_t *src = zip_source_file(za, QFile::encodeName(source).constData(), 0, 0);
        if (!src)
            throw fail(zipText(za));
        const zip_int64_t index = zip_file_add(za, f.fileName().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            throw fail(zipText(za));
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
            throw fail(zipText(za));
    }
    zip_register_progress_callback_with_state(
        za, 0.002, [](zip_t *, double whole, void *state) { static_cast<CloseProgress *>(state)->report(whole); },
        nullptr, &closing);
    zip_register_cancel_callback_with_state(
        za,
        [](zip_t *, void *state) { return static_cast<CloseProgress *>(state)->progress->cancelled() ? 1 : 0; },
        nullptr, &closing);
    if (zip_close(za) < 0) {
        const bool cancelled = zip_error_code_zip(zip_get_error(za)) == ZIP_ER_CANCELLED;
        const QString text = zipText(za);
        zip_discard(za);
        if (cancelled)
            throw MaintenanceCancelled();
        throw MaintenanceError(QStringLiteral("백업 파일을 만들 수 없습니다.\r\r%1").arg(text));
    }
    return int(files.size());
}

} // namespace kivotra
