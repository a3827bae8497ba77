/*
 * Makes a restore into a file store survive a kill by keeping the unpacked files and an empty
 * commit mark in a staging folder. Putting them in place syncs the folder, writes the mark, copies
 * the staged store into the live one, renames the other files over their namesakes and drops the
 * mark. At start-up a staging folder with the mark is carried forward through the same copy and
 * renames, while one without it is deleted. Both paths hold the data folder's FileLock while they
 * work.
 */
#include "maintenance/RestoreJournal.h"

#include "foundation/Logging.h"
#include "maintenance/MaintenanceProgress.h"
#include "maintenance/ServerBackup.h"
#include "maintenance/StoreCopy.h"
#include "store/CreateDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace kivotra {

namespace {

// Lies inside the data folder, so that rename() out of it stays on one file system.
const QString StagingName = QStringLiteral(".Kivotra-restore");

QString stagingOf(const QString &dataPath)
{
    return QDir(dataPath).filePath(StagingName);
}

// The archive's files, apart from the commit mark beside them, so that no
// entry of an archive can pass for the mark.
QString filesOf(const QString &dataPath)
{
    return QDir(stagingOf(dataPath)).filePath(QStringLiteral("files"));
}

QString commitMarkOf(const QString &dataPath)
{
    return QDir(stagingOf(dataPath)).filePath(QStringLiteral("commit"));
}

QString storeName()
{
    return QFileInfo(StoreFile(QStringLiteral("."))).fileName();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// These names must not be renamed into the data folder: the store goes in through the live
// connection, and SQLite could take a foreign "-wal" or "-journal" for the live store's own. Case
// is ignored, so for Kivotra.db "KIVOTRA.DB-WAL" matches too.
bool isStoreOrCompanion(const QString &name)
{
    const QString store = storeName();
    if (sameName(name, store) || sameName(name, ServerDumpName))
        return true;
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        if (sameName(name, store + QLatin1String(suffix)))
            return true;
    return false;
}

// A file's or folder's content and entries reach the disk.
void sync(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

void writeCommitMark(const QString &dataPath)
{
    QFile mark(commitMarkOf(dataPath));
    if (!mark.open(QIODevice::WriteOnly) || !mark.flush() || ::fsync(mark.handle()) != 0)
        throw MaintenanceError(
            QStringLiteral("데이터 폴더에 쓸 수 없습니다.\r\r%1").arg(QDir::toNativeSeparators(dataPath)),
            mark.errorString());
    mark.close();
    // fsync of the mark covers the file alone; its name in the folder needs this one.
    sync(stagingOf(dataPath));
}

void dropCommitMark(const QString &dataPath)
{
    QFile::remove(commitMarkOf(dataPath));
    sync(stagingOf(dataPath));
}

// Searched by listing, since the unpacked file keeps the archive's spelling: "KIVOTRA.DB" would be
// missed by an exact path where case counts.
QString stagedStore(const QString &dataPath)
{
    for (const QString &name : QDir(filesOf(dataPath)).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (sameName(name, storeName()))
            return QDir(filesOf(dataPath)).filePath(name);
    throw MaintenanceError(QStringLiteral("복구할 데이터 파일이 없습니다."));
}

// The staged store replaces the live one; the same content copied again
// when a completion repeats it changes nothing.
void replaceStore(QSqlDatabase live, const QString &dataPath)
{
    CopyStoreInto(live, stagedStore(dataPath));
}

// Every other staged file replaces its namesake; rename() does so in one
// step. A file moved before a kill is simply not staged any more.
QStringList moveStagedFiles(const QString &dataPath)
{
    QStringList notMoved;
    const QDir files(filesOf(dataPath));
    for (const QString &name : files.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isStoreOrCompanion(name))
            continue;
        if (std::rename(QFile::encodeName(files.filePath(name)).constData(),
                        QFile::encodeName(QDir(dataPath).filePath(name)).constData())
            != 0)
            notMoved << name;
    }
    // The renames must be on the disk before the caller drops the mark, or a power cut could lose
    // them with nothing left to repeat them.
    sync(dataPath);
    return notMoved;
}

} // namespace

RestoreStaging::RestoreStaging(const QString &dataPath) : m_dataPath(dataPath), m_lock(dataPath)
{
    if (!m_lock.held())
        throw MaintenanceError(QStringLiteral("다른 곳에서 자료를 복구하고 있습니다.\r\r%1").arg(dataPath));
    // A marked folder is still needed by FinishInterruptedRestore. Throwing here keeps it, as the
    // destructor does not run for an object whose constructor threw.
    if (QFileInfo::exists(commitMarkOf(dataPath)))
        throw MaintenanceError(QStringLiteral("끝나지 않은 이전 복구가 있습니다.\r\r"
                                              "프로그램을 다시 시작하면 이전 복구를 마칩니다."));
    QDir(stagingOf(dataPath)).removeRecursively();
    if (!QDir().mkpath(filesOf(dataPath)))
        throw MaintenanceError(QStringLiteral("데이터 폴더에 쓸 수 없습니다.\r\r%1").arg(dataPath));
}

RestoreStaging::~RestoreStaging()
{
    QDir(stagingOf(m_dataPath)).removeRecursively();
}

QString RestoreStaging::folder() const
{
    return filesOf(m_dataPath);
}

QString RestoreStaging::file(const QString &name) const
{
    return QDir(folder()).filePath(name);
}

QStringList RestoreStaging::putInPlace(QSqlDatabase live)
{
    sync(filesOf(m_dataPath));
    writeCommitMark(m_dataPath);
    try {
        replaceStore(live, m_dataPath);
    } catch (...) {
        // Nothing is replaced yet: the restore did not happen.
        dropCommitMark(m_dataPath);
        throw;
    }
    const QStringList notMoved = moveStagedFiles(m_dataPath);
    dropCommitMark(m_dataPath);
    return notMoved;
}

// Writes no commit mark, so the next start does not repeat this variant. When the callback throws,
// no file has been moved yet.
QStringList RestoreStaging::putInPlace(const std::function<void()> &replaceServerStore)
{
    replaceServerStore();
    return moveStagedFiles(m_dataPath);
}

std::optional<QString> FinishInterruptedRestore(const QString &dataPath)
{
    const QString staging = stagingOf(dataPath);
    if (!QFileInfo(staging).isDir())
        return std::nullopt;
    // Locked before the mark is looked at: a restore still unpacking has a folder without a mark,
    // which would otherwise be deleted under it.
    const FileLock lock(dataPath);
    if (!lock.held())
        return std::nullopt; // another copy is restoring
    if (!QFileInfo::exists(commitMarkOf(dataPath))) {
        QDir(staging).removeRecursively();
        qCInfo(lcBackup).noquote() << "removed what a restore stopped before its commit left in"
                                   << QDir::toNativeSeparators(dataPath);
        return std::nullopt;
    }
    QStringList notMoved;
    try {
        replaceStore(OpenStore(dataPath), dataPath);
        CloseStore();
        notMoved = moveStagedFiles(dataPath);
    } catch (const OperationError &e) {
        CloseStore();
        qCWarning(lcBackup).noquote() << "cannot complete the restore stopped in"
                                      << QDir::toNativeSeparators(dataPath) << ":" << e.message();
        // The mark and the staged files stay, so the next start tries again.
        return QStringLiteral("중단되었던 자료 복구를 마치지 못했습니다.\r\r%1\r\r"
                              "데이터 폴더의 공간과 쓰기 권한을 확인한 뒤 프로그램을 다시 시작하세요.")
            .arg(QDir::toNativeSeparators(dataPath));
    }
    // Mark first, folder second: a kill in between leaves an unmarked folder, which the next start
    // just deletes. The other way round, a mark could outlive the staged store it calls for.
    dropCommitMark(dataPath);
    QDir(staging).removeRecursively();
    qCInfo(lcBackup).noquote() << "completed the restore stopped in" << QDir::toNativeSeparators(dataPath);
    if (!notMoved.isEmpty())
        return QStringLiteral("중단되었던 자료 복구를 마쳤으나 다음 파일을 옮기지 못했습니다.\r\r%1")
            .arg(notMoved.join(QStringLiteral(", ")));
    return std::nullopt;
}

} // namespace kivotra
