#include "maintenance/RestoreArchive.h"

#include "maintenance/RestoreJournal.h"
#include "maintenance/ServerBackup.h"
#include "maintenance/ServerStoreMaintenance.h"
#include "maintenance/StoreCopy.h"
#include "maintenance/ZipErrors.h"
#include "store/CreateDB.h"
#include "store/SqlDialect.h"
#include "store/StoreCheck.h"
#include "store/UpgradeTables.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace kivotra {

namespace {

MaintenanceError refused(const QString &why)
{
    return MaintenanceError(why);
}

// Rounds up, so a size is never shown smaller than it is: 1,048,576 bytes give 1 and 1,048,577
// give 2.
QString megabytes(qint64 bytes)
{
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

struct Entry {
    zip_uint64_t index;
    QString name;
    qint64 size;
    qint64 compressedSize;
    time_t mtime;
};

// Entries that unpack to more than this are looked at for their ratio.
constexpr qint64 RatioCheckFromBytes = qint64(16) << 20;
// A store whose pages were all emptied by deletes (Debian's SQLite zeroes
// them) deflates at about 670 to 1, its free-list pages holding numbers;
// deflate itself stops at 1032 to 1, reached by nothing but one byte
// repeated, which no store and no file of a shop is.
constexpr qint64 MaxCompressionRatio = 800;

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
        if (zip_stat_index(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) < 0)
            throw ZipFailure(QStringLiteral("백업 파일이 손상되었습니다."), zip_get_error(za));
        if (!(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
            throw refused(QStringLiteral("백업 파일이 손상되었습니다.\r\r항목의 이름이나 크기가 없습니다."));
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
        const qint64 size = qint64(st.size), compressed = qint64(st.comp_size);
        if (size > RatioCheckFromBytes && size > std::max<qint64>(compressed, 1) * MaxCompressionRatio)
            throw refused(QStringLiteral("백업 파일이 정상적인 자료가 아닙니다.\r\r"
                                         "%1 항목이 압축된 크기(%2 MB)의 %3배가 넘는 %4 MB로 풀립니다.")
                              .arg(name, megabytes(compressed))
                              .arg(MaxCompressionRatio)
                              .arg(megabytes(size)));
        entries.append({zip_uint64_t(i), name, size, compressed, (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0});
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
            throw ParadoxEraArchive(QStringLiteral("이전 버전 프로그램(파라독스 테이블)의 백업 파일입니다.\r\r"
                                                   "이 버전에서는 불러올 수 없습니다."));
    throw refused(QStringLiteral("이 프로그램의 백업 파일이 아닙니다.\r\r(%1 파일이 없습니다.)").arg(store));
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
    auto cannotWrite = [&] {
        return MaintenanceError(
            QStringLiteral("데이터 폴더에 파일을 쓸 수 없습니다.\r\r%1\r\r디스크 공간과 쓰기 권한을 확인하세요.")
                .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath())),
            out.errorString());
    };
    if (!out.open(QIODevice::WriteOnly))
        throw cannotWrite();
    zip_file_t *in = zip_fopen_index(za, entry.index, 0);
    if (!in)
        throw ZipFailure(QStringLiteral("백업 파일이 손상되었습니다.\r\r%1").arg(entry.name), zip_get_error(za));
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
        // One byte past the declared size is enough to tell an entry that
        // holds more; nothing beyond it is unpacked.
        const qint64 room = std::min<qint64>(buffer.size(), entry.size - done + 1);
        const zip_int64_t n = zip_fread(in, buffer.data(), zip_uint64_t(room));
        if (n < 0)
            throw ZipFailure(QStringLiteral("백업 파일이 손상되었습니다.\r\r%1").arg(entry.name),
                             zip_file_get_error(in));
        if (n == 0)
            break;
        done += n;
        if (done > entry.size)
            throw damaged(QStringLiteral("선언된 크기보다 깁니다"));
        if (out.write(buffer.constData(), n) != n)
            throw cannotWrite();
        progress.advance(entry.size ? int(done * 100 / entry.size) : 100,
                         total ? int((doneBefore + done) * 100 / total) : 100);
        if (progress.cancelled())
            throw MaintenanceCancelled();
    }
    if (done != entry.size)
        throw damaged(QStringLiteral("크기가 맞지 않습니다"));
    const int closed = zip_fclose(in);
    close.f = nullptr;
    if (closed != 0)
        throw ZipFailure(QStringLiteral("백업 파일이 손상되었습니다.\r\r%1").arg(entry.name), closed);
    // On the disk before the commit mark can name it.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw cannotWrite();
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
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection that is removed. Users must
    // declare theirs after the StagedStore, as checkStagedStore does, so that they are destroyed
    // first.
    ~StagedStore()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

// A missing table and a failed query both give an empty list, which the caller reads as the column
// not being there.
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
// store, which the copy into it needs (0: none to match).
void checkStagedStore(const QString &file, int livePageSize)
{
    // SQLite's texts are for the log.
    auto foreign = [](const QString &why, const QString &detail = {}) {
        return MaintenanceError(QStringLiteral("백업 파일의 자료가 이 프로그램의 자료가 아닙니다.\r\r%1").arg(why),
                                detail);
    };
    auto damaged = [](const QString &detail) {
        return MaintenanceError(QStringLiteral("백업 파일의 자료가 손상되었습니다.\r\r"
                                               "다른 백업 파일을 불러오세요."),
                                detail);
    };
    StagedStore staged(file);
    QSqlDatabase db = staged.db();
    QSqlQuery q(db);
    if (!db.open() || !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        throw foreign(QStringLiteral("데이터베이스 파일이 아닙니다."),
                      q.lastError().text().isEmpty() ? db.lastError().text() : q.lastError().text());
    // The archive's checksums already vouch for every byte of the snapshot
    // the backup took; what is left to check is that the file is a sound
    // store: every page, record and free-list of it. Whether each index
    // still matches its table (the full check, ten times as long on a large
    // store) is left to table repair, which rebuilds the indexes anyway.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        throw damaged(q.lastError().text());
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (problems != QStringList{QStringLiteral("ok")})
        throw damaged(problems.mid(0, 5).join('\n'));
    for (const auto &[table, column] : {std::pair{"Gomast", "gono"}, {"InOut", "gono"}, {"Setup", "num"}})
        if (!columnsOf(db, QLatin1String(table)).contains(QLatin1String(column)))
            throw foreign(QStringLiteral("%1 테이블이 없습니다.").arg(QLatin1String(table)));
    q.finish();
    try {
        const CreatedNow created = CreateTablesIn(db);
        UpgradeTables(db, created);
    } catch (const std::exception &e) {
        throw foreign(QStringLiteral("이 버전의 자료로 바꿀 수 없습니다."), QString::fromUtf8(e.what()));
    }
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
        throw foreign(QStringLiteral("데이터 파일을 준비하지 못했습니다."), q.lastError().text());
    if (livePageSize > 0 && StorePageSize(db) != livePageSize
        && (!q.exec(QStringLiteral("PRAGMA page_size=%1").arg(livePageSize)) || !q.exec(QStringLiteral("VACUUM"))))
        throw MaintenanceError(QStringLiteral("복구할 자료를 준비하지 못했습니다.\r\r"
                                              "데이터 폴더의 디스크 공간을 확인하세요."),
                               q.lastError().text());
}

void openArchive(Archive &archive, const QString &archivePath)
{
    int error = 0;
    archive.za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive.za)
        throw ZipFailure(QStringLiteral("백업 파일을 열 수 없습니다."), error);
}

// The entries' whole size, refused above the cap or the free space of the
// folder they go to (with extra bytes needed beside them); gives the size.
qint64 checkSize(const QList<Entry> &entries, const QString &folder, qint64 extra, qint64 cap)
{
    qint64 total = 0;
    for (const Entry &e : entries)
        total += e.size;
    if (total > cap)
        throw refused(QStringLiteral("백업 파일의 자료가 너무 큽니다.\r\r%1 MB (최대 %2 MB)")
                          .arg(megabytes(total), megabytes(cap)));
    const qint64 needed = total + extra;
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    if (available >= 0 && needed > available)
        throw refused(QStringLiteral("디스크 공간이 부족합니다.\r\r필요한 공간: %1 MB, 남은 공간: %2 MB")
                          .arg(megabytes(needed), megabytes(available)));
    return total;
}

void unpackAll(zip_t *za, const QList<Entry> &entries, qint64 total, const QString &folder,
               const MaintenanceProgress &progress)
{
    qint64 done = 0;
    for (const Entry &e : entries) {
        progress.begin(e.name);
        unpack(za, e, QDir(folder).filePath(e.name), done, total, progress);
        done += e.size;
    }
}

} // namespace

// A backslash or a drive prefix is refused on every platform. Two dots are refused anywhere in the
// name, so a..b.txt fails while a.b.txt passes. Directory entries, which end in a slash, fail as
// well.
bool IsBareFileName(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."))
        && !drive.match(name).hasMatch() && !name.contains(QChar(0));
}

namespace {

struct StagedArchive {
    QList<Entry> entries;
    Entry store;
};

// How the unpacked store is checked: a file store's as an SQLite store of
// this program, a server store's dump by the server's own tools.
using StagedStoreCheck = std::function<void(const QString &stagedStore)>;

// Every check of an archive before anything of the shop changes: it is
// unpacked into the folder, whose disk must hold it, and its store (the
// file, or a server store's dump) checked there.
StagedArchive stageArchive(const QString &archivePath, const QString &folder, const QString &stagingDisk,
                           bool server, const StagedStoreCheck &checkStore, const RestoreSteps &steps,
                           const MaintenanceProgress &progress, qint64 cap)
{
    Archive archive;
    openArchive(archive, archivePath);
    const QList<Entry> entries = listEntries(archive.za);
    const Entry store = storeEntry(entries, server);
    // Unpacked once into the staging folder, and the store once more into
    // the live store's log while it is copied in.
    const qint64 total = checkSize(entries, stagingDisk, store.size, cap);
    unpackAll(archive.za, entries, total, folder, progress);

    if (steps.stageBegins)
        steps.stageBegins(RestoreSteps::Stage::CheckingStore);
    checkStore(QDir(folder).filePath(store.name));
    if (progress.cancelled())
        throw MaintenanceCancelled();
    return {entries, store};
}

} // namespace

int VerifyArchive(const QString &archivePath, const MaintenanceProgress &progress, qint64 cap)
{
    const QTemporaryDir work;
    if (!work.isValid())
        throw MaintenanceError(QStringLiteral("임시 폴더를 만들 수 없습니다.\r\r%1").arg(work.errorString()));
    const auto check = [](const QString &file) { checkStagedStore(file, 0); };
    return int(
        stageArchive(archivePath, work.path(), work.path(), false, check, {}, progress, cap).entries.size());
}

int RestoreArchive(QSqlDatabase live, const QString &dataPath, const QString &archivePath,
                   const RestoreSteps &steps, const MaintenanceProgress &progress, qint64 cap)
{
    // A server store's archive holds its dump where a file store's holds Kivotra.db.
    const bool server = sql::IsServer(live);
    if (dataPath.isEmpty() || !QFileInfo(dataPath).isDir())
        throw MaintenanceError(QStringLiteral("데이터 경로를 알 수 없습니다."));
    RestoreStaging staging(dataPath);
    const StagedStoreCheck check = [&](const QString &file) {
        if (server)
            CheckServerDump(live, file);
        else
            checkStagedStore(file, StorePageSize(live));
    };
    const auto [entries, store] =
        stageArchive(archivePath, staging.folder(), dataPath, server, check, steps, progress, cap);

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
    QStringList notMoved;
    if (server) {
        // A copy, not the binding: clang 14 cannot capture a structured binding.
        const QString dump = staging.file(store.name);
        notMoved = staging.putInPlace([&] { RestoreServerDump(live, dump, progress); });
    } else {
        notMoved = staging.putInPlace(live);
        // The store is the archive's, checked sound: written again.
        ReleaseStoreHold(live);
    }
    if (!notMoved.isEmpty())
        throw MaintenanceError(QStringLiteral("자료는 복구하였으나 다음 파일을 옮기지 못했습니다.\r\r%1")
                                   .arg(notMoved.join(QStringLiteral(", "))));
    return int(entries.size());
}

bool IsParadoxEraArchive(const QString &archivePath)
{
    Archive archive;
    openArchive(archive, archivePath);
    try {
        storeEntry(listEntries(archive.za), false);
        return false;
    } catch (const ParadoxEraArchive &) {
        return true;
    }
}

int UnpackArchive(const QString &archivePath, const QString &folder, const MaintenanceProgress &progress,
                  qint64 cap)
{
    Archive archive;
    openArchive(archive, archivePath);
    const QList<Entry> entries = listEntries(archive.za);
    const qint64 total = checkSize(entries, folder, 0, cap);
    unpackAll(archive.za, entries, total, folder, progress);
    return int(entries.size());
}

} // namespace kivotra
