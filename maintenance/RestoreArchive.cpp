#include "maintenance/RestoreArchive.h"

#include "maintenance/ServerBackup.h"
#include "maintenance/StoreCopy.h"
#include "store/CreateDB.h"
#include "store/SqlDialect.h"
#include "store/UpgradeTables.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUuid>
#include <cstdio>
#include <sys/stat.h>
#include <zip.h>

namespace kivotra {

namespace {

const QString StagingFolderName = QStringLiteral(".Kivotra-restore");

MaintenanceError refused(const QString &why)
{
    return MaintenanceError(why);
}

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

struct Entry {
    zip_uint64_t index;
    QString name;
    qint64 size;
    time_t mtime;
};

struct Archive {
    zip_t *za = nullptr;
    ~Archive()
    {
        if (za)
            zip_discard(za);
    }
};

// The central directory alone: nothing is unpacked yet.
QList<Entry> listEntries(zip_t *za)
{
    QList<Entry> entries;
    QSet<QString> seen;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) < 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE))
            throw refused(
                QStringLiteral("백업 파일이 손상되었습니다.\r\r%1").arg(QString::fromUtf8(zip_strerror(za))));
        const QString name = QString::fromUtf8(st.name);
        if (!IsBareFileName(name))
            throw refused(QStringLiteral("백업 파일에 허용되지 않는 이름의 항목이 있습니다.\r\r%1").arg(name));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw refused(QStringLiteral("백업 파일에 암호화된 항목이 있습니다.\r\r%1").arg(name));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX && S_ISLNK(mode_t(attributes >> 16)))
            throw refused(QStringLiteral("백업 파일에 링크 항목이 있습니다.\r\r%1").arg(name));
        const QString key = name.toCaseFolded();
        if (seen.contains(key))
            throw refused(QStringLiteral("백업 파일에 같은 이름의 항목이 두 번 있습니다.\r\r%1").arg(name));
        seen.insert(key);
        entries.append({zip_uint64_t(i), name, qint64(st.size), (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0});
    }
    return entries;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The entry of the store, and the kind of archive when there is none.
const Entry &storeEntry(const QList<Entry> &entries, bool server)
{
    const QString store = server ? ServerDumpName : QFileInfo(StoreFile(QStringLiteral("."))).fileName();
    for (const Entry &e : entries)
        if (sameName(e.name, store))
            return e;
    for (const Entry &e : entries)
        if (!server && e.name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            throw refused(QStringLiteral("이전 버전 프로그램(파라독스 테이블)의 백업 파일입니다.\r\r"
                                         "이 버전에서는 불러올 수 없습니다."));
    throw refused(QStringLiteral("이 프로그램의 백업 파일이 아닙니다.\r\r(%1 파일이 없습니다.)").arg(store));
}

bool isCompanionOf(const QString &name, const QString &store)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        if (sameName(name, store + QLatin1String(suffix)))
            return true;
    return false;
}

// Unpacks one entry, reading no more than it declares: a CRC or length that
// does not match, or more data than declared, refuses the archive.
void unpack(zip_t *za, const Entry &entry, const QString &target, qint64 doneBefore, qint64 total,
            const MaintenanceProgress &progress)
{
    auto damaged = [&](const QString &why) {
        return refused(QStringLiteral("백업 파일이 손상되었습니다.\r\r%1: %2").arg(entry.name, why));
    };
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw MaintenanceError(QStringLiteral("파일을 만들 수 없습니다.\r\r%1").arg(out.errorString()));
    zip_file_t *in = zip_fopen_index(za, entry.index, 0);
    if (!in)
        throw damaged(QString::fromUtf8(zip_strerror(za)));
    struct Close {
        zip_file_t *f;
        ~Close()
        {
            if (f)
                zip_fclose(f);
        }
    } close{in};
    QByteArray buffer(1 << 18, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0)
            throw damaged(QString::fromUtf8(zip_file_strerror(in)));
        if (n == 0)
            break;
        done += n;
        if (done > entry.size)
            throw damaged(QStringLiteral("선언된 크기보다 깁니다"));
        if (out.write(buffer.constData(), n) != n)
            throw MaintenanceError(QStringLiteral("파일을 쓸 수 없습니다.\r\r%1").arg(out.errorString()));
        progress.advance(entry.size ? int(done * 100 / entry.size) : 100,
                         total ? int((doneBefore + done) * 100 / total) : 100);
        if (progress.cancelled())
            throw MaintenanceCancelled();
    }
    if (done != entry.size)
        throw damaged(QStringLiteral("크기가 맞지 않습니다"));
    const int closed = zip_fclose(in);
    close.f = nullptr;
    if (closed != 0) {
        zip_error_t e;
        zip_error_init_with_code(&e, closed);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw damaged(text);
    }
    if (!out.flush())
        throw MaintenanceError(QStringLiteral("파일을 쓸 수 없습니다.\r\r%1").arg(out.errorString()));
    if (entry.mtime > 0)
        out.setFileTime(QDateTime::fromSecsSinceEpoch(entry.mtime), QFileDevice::FileModificationTime);
}

// A second connection to the unpacked store, gone at the end of the scope.
class StagedStore {
public:
    explicit StagedStore(const QString &file)
        : m_name(QStringLiteral("KivotraRestore-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
    }
    ~StagedStore()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

QStringList columnsOf(QSqlDatabase db, const QString &table)
{
    QStringList out;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        while (q.next())
            out << q.value(1).toString().toLower();
    return out;
}

// The unpacked store must be an SQLite store of this program, and sound;
// it is brought to the current layout and to the page size of the live
// store, which the copy into it needs.
void checkStagedStore(const QString &file, int livePageSize)
{
    auto foreign = [](const QString &why) {
        return refused(QStringLiteral("백업 파일의 자료가 이 프로그램의 자료가 아닙니다.\r\r%1").arg(why));
    };
    StagedStore staged(file);
    QSqlDatabase db = staged.db();
    QSqlQuery q(db);
    if (!db.open() || !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        throw foreign(q.lastError().text().isEmpty() ? db.lastError().text() : q.lastError().text());
    // The archive's checksums already vouch for every byte of the snapshot
    // the backup took; what is left to check is that the file is a sound
    // store: every page, record and free-list of it. Whether each index
    // still matches its table (the full check, ten times as long on a large
    // store) is left to table repair, which rebuilds the indexes anyway.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        throw refused(QStringLiteral("백업 파일의 자료가 손상되었습니다.\r\r%1").arg(q.lastError().text()));
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (problems != QStringList{QStringLiteral("ok")})
        throw refused(
            QStringLiteral("백업 파일의 자료가 손상되었습니다.\r\r%1").arg(problems.mid(0, 5).join('\n')));
    for (const auto &[table, column] : {std::pair{"Gomast", "gono"}, {"InOut", "gono"}, {"Setup", "num"}})
        if (!columnsOf(db, QLatin1String(table)).contains(QLatin1String(column)))
            throw foreign(QStringLiteral("%1 테이블이 없습니다.").arg(QLatin1String(table)));
    q.finish();
    try {
        const CreatedNow created = CreateTablesIn(db);
        UpgradeTables(db, created);
    } catch (const std::exception &e) {
        throw foreign(QString::fromUtf8(e.what()));
    }
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
        throw foreign(q.lastError().text());
    if (StorePageSize(db) != livePageSize
        && (!q.exec(QStringLiteral("PRAGMA page_size=%1").arg(livePageSize)) || !q.exec(QStringLiteral("VACUUM"))))
        throw refused(q.lastError().text());
}

class StagingFolder {
public:
    explicit StagingFolder(const QString &dataPath) : m_dir(QDir(dataPath).filePath(StagingFolderName))
    {
        // A restore killed before it finished may have left one behind.
        QDir(m_dir).removeRecursively();
        if (!QDir().mkpath(m_dir))
            throw MaintenanceError(QStringLiteral("데이터 폴더에 쓸 수 없습니다.\r\r%1").arg(dataPath));
    }
    ~StagingFolder() { QDir(m_dir).removeRecursively(); }
    QString file(const QString &name) const { return QDir(m_dir).filePath(name); }

private:
    QString m_dir;
};

} // namespace

bool IsBareFileName(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."))
        && !drive.match(name).hasMatch() && !name.contains(QChar(0));
}

int RestoreArchive(QSqlDatabase live, const QString &dataPath, const QString &archivePath,
                   const RestoreSteps &steps, const MaintenanceProgress &progress, qint64 cap)
{
    // A server store's archive holds its dump where a file store's holds Kivotra.db.
    const bool server = sql::IsServer(live);
    if (dataPath.isEmpty() || !QFileInfo(dataPath).isDir())
        throw MaintenanceError(QStringLiteral("데이터 경로를 알 수 없습니다."));
    Archive archive;
    int error = 0;
    archive.za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive.za) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        throw refused(QStringLiteral("백업 파일을 열 수 없습니다.\r\r%1").arg(text));
    }
    const QList<Entry> entries = listEntries(archive.za);
    const Entry store = storeEntry(entries, server);

    qint64 total = 0;
    for (const Entry &e : entries)
        total += e.size;
    if (total > cap)
        throw refused(QStringLiteral("백업 파일의 자료가 너무 큽니다.\r\r%1 MB (최대 %2 MB)")
                          .arg(megabytes(total), megabytes(cap)));
    // Unpacked once into the staging folder, and the store once more into
    // the live store's log while it is copied in.
    const qint64 needed = total + store.size;
    const qint64 available = QStorageInfo(dataPath).bytesAvailable();
    if (available >= 0 && needed > available)
        throw refused(QStringLiteral("디스크 공간이 부족합니다.\r\r필요한 공간: %1 MB, 남은 공간: %2 MB")
                          .arg(megabytes(needed), megabytes(available)));

    const StagingFolder staging(dataPath);
    qint64 done = 0;
    for (const Entry &e : entries) {
        progress.begin(e.name);
        unpack(archive.za, e, staging.file(e.name), done, total, progress);
        done += e.size;
    }

    if (steps.stageBegins)
        steps.stageBegins(RestoreSteps::Stage::CheckingStore);
    if (server)
        CheckServerDump(live, staging.file(store.name));
    else
        checkStagedStore(staging.file(store.name), StorePageSize(live));
    if (progress.cancelled())
        throw MaintenanceCancelled();

    if (steps.stageBegins)
        steps.stageBegins(RestoreSteps::Stage::SafetyArchive);
    if (steps.safetyArchive)
        steps.safetyArchive();

    if (steps.stageBegins)
        steps.stageBegins(RestoreSteps::Stage::PuttingInPlace);
    if (steps.closeTables)
        steps.closeTables();
    struct Reopen {
        const RestoreSteps &steps;
        ~Reopen()
        {
            if (steps.openTables)
                steps.openTables();
        }
    } reopen{steps};
    if (server)
        RestoreServerDump(live, staging.file(store.name), progress);
    else
        CopyStoreInto(live, staging.file(store.name));
    QStringList notMoved;
    for (const Entry &e : entries) {
        if (sameName(e.name, store.name) || isCompanionOf(e.name, store.name))
            continue;
        // rename() replaces an existing file in one step.
        if (std::rename(QFile::encodeName(staging.file(e.name)).constData(),
                        QFile::encodeName(QDir(dataPath).filePath(e.name)).constData())
            != 0)
            notMoved << e.name;
    }
    if (!notMoved.isEmpty())
        throw MaintenanceError(QStringLiteral("자료는 복구하였으나 다음 파일을 옮기지 못했습니다.\r\r%1")
                                   .arg(notMoved.join(QStringLiteral(", "))));
    return int(entries.size());
}

} // namespace kivotra
