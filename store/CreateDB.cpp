#include "store/CreateDB.h"

#include "foundation/ProcessState.h"
#include "store/DataAlias.h"
#include "store/MountTable.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/ShopSetup.h"
#include "store/SqlDialect.h"
#include "store/StoreCheck.h"
#include "store/StoreConnection.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <fcntl.h>
#include <unistd.h>

namespace kivotra {

namespace {

const QString Alias = QStringLiteral("Kivotra");

QSet<QString> names(QSqlDatabase db, const QString &sql)
{
    QSet<QString> out;
    QSqlQuery q = Exec(db, sql);
    while (q.next())
        out.insert(q.value(0).toString().toLower());
    return out;
}

void setCreated(CreatedNow &flags, const QString &table)
{
    if (table == QLatin1String("Gomast"))
        flags.Gomast = true;
    else if (table == QLatin1String("InOut"))
        flags.InOut = true;
    else if (table == QLatin1String("Temp"))
        flags.Temp = true;
    else if (table == QLatin1String("Setup"))
        flags.Setup = true;
}

} // namespace

QString StoreFile(const QString &dataPath)
{
    return QDir(dataPath).filePath(QStringLiteral("Kivotra.db"));
}

QSqlDatabase Store()
{
    return QSqlDatabase::database(QLatin1String(StoreConnectionName), false);
}

QSqlDatabase OpenStore(const QString &dataPath)
{
    CloseStore();
    const QString file = StoreFile(dataPath);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(StoreConnectionName));
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    const QString damaged = QStringLiteral("데이터 파일을 열 수 없습니다.\r\r"
                                           "손상되었거나 데이터베이스 파일이 아닙니다.\r\r%1")
                                .arg(file);
    auto fail = [&db](const QString &message) {
        db = QSqlDatabase();
        CloseStore();
        return StoreError(message);
    };
    if (!db.open())
        throw fail(damaged);
    {
        // Reading the catalogue is the first thing that touches the file's
        // contents: a file that is not a store fails here, before anything is written.
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            throw fail(damaged);
    }
    {
        // Every commit reaches the disk before it returns: a power cut keeps a
        // whole sale or none of it.
        // The page cache holds the indexes the lists walk (64 MiB instead of
        // SQLite's 2 MiB): a search in a large table stays in memory.
        QSqlQuery pragma(db);
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
            || !pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"))
            || !pragma.exec(QStringLiteral("PRAGMA cache_size=-65536")))
            throw fail(pragma.lastError().text());
    }
    return db;
}

QSqlDatabase OpenServerStore(const ServerAlias &server, const QString &connection)
{
    if (connection == QLatin1String(StoreConnectionName))
        CloseStore();
    ForgetReusedStatements(connection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(server.database);
    db.setUserName(server.user);
    db.setPassword(server.password);
    // A server that does not answer must not hang the start.
    QStringList options{QStringLiteral("connect_timeout=10")};
    if (!server.sslMode.isEmpty())
        options << QStringLiteral("sslmode=") + server.sslMode;
    if (!server.sslRootCert.isEmpty())
        options << QStringLiteral("sslrootcert=") + ConnectValue(server.sslRootCert);
    db.setConnectOptions(options.join(QLatin1Char(';')));
    const QString where = QStringLiteral("%1:%2/%3").arg(server.host).arg(server.port).arg(server.database);
    auto fail = [&](const QString &why) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        QString text = QStringLiteral("데이터 서버에 연결할 수 없습니다.\r\r%1\r\r%2").arg(where, why.trimmed());
        if (why.contains(QLatin1String("certificate"), Qt::CaseInsensitive)
            || why.contains(QLatin1String("SSL"), Qt::CaseInsensitive))
            text += QStringLiteral("\r\r서버의 인증서를 믿을 수 없습니다. 데이터 경로 설정의 SSLROOTCERT가 가게의 "
                                   "인증 기관(CA) 인증서인지, HOST가 서버 인증서의 이름과 같은지 확인하세요.");
        return StoreError(text);
    };
    if (const std::optional<QString> why = OpenServerConnection(db))
        throw fail(*why);
    return db;
}

void CloseStore()
{
    const QString name = QLatin1String(StoreConnectionName);
    if (!QSqlDatabase::contains(name))
        return;
    ForgetReusedStatements(name);
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

CreatedNow CreateTablesIn(QSqlDatabase db)
{
    CreatedNow created;
    // Looked at under the lock: another counter starting at the same moment
    // may be making the same tables.
    Transaction tx(db);
    for (const QString &statement : sql::PrepareStore(db))
        Exec(db, statement);
    const QSet<QString> tables = names(db, sql::ListTables(db));
    const QSet<QString> indexes = names(db, sql::ListIndexes(db));
    for (const TableDef &table : AllTables()) {
        const bool isNew = !tables.contains(table.name.toLower());
        if (isNew) {
            Exec(db, sql::CreateTable(db, table));
            setCreated(created, table.name);
        }
        for (const IndexDef &index : table.indexes)
            if (!indexes.contains(StoreIndexName(table, index).toLower()))
                Exec(db, sql::CreateIndex(db, table, index));
        if (isNew && table.name == QLatin1String("Setup"))
            InsertRecord(db, QStringLiteral("Setup"), ShopSetupValues(DefaultShopSetup()));
    }
    tx.commit();
    return created;
}

namespace {

bool writableByUs(const QString &path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// Why the data folder or the store file in it cannot be used as they are;
// nothing when the store can be opened (or made, in a folder without one).
std::optional<QString> storeFileProblem(const QString &dataPath)
{
    const QString file = StoreFile(dataPath);
    const QString shown = QDir::toNativeSeparators(file);
    const QFileInfo info(file);
    if (info.isDir())
        return QStringLiteral("데이터 파일 자리에 폴더가 있습니다.\r\r%1").arg(shown);
    if (info.exists() && info.size() == 0)
        return QStringLiteral("데이터 파일이 비어 있습니다.\r\r%1\r\r"
                              "새 가게로 시작하지 않습니다. 백업에서 자료를 불러오거나, "
                              "새로 시작하려면 이 파일을 지우세요.")
            .arg(shown);
    if (info.exists() && !writableByUs(file))
        return QStringLiteral(
                   "데이터 파일이 읽기 전용이라 쓸 수 없습니다.\r\r%1\r\r파일의 쓰기 권한을 확인하세요.")
            .arg(shown);
    // The store keeps its journal beside the file.
    if (!writableByUs(dataPath))
        return QStringLiteral("데이터 폴더에 쓸 수 없습니다.\r\r%1\r\r폴더의 쓰기 권한을 확인하세요.")
            .arg(QDir::toNativeSeparators(dataPath));
    return std::nullopt;
}

} // namespace

StoreStart CreateMissingTables()
{
    StoreStart start;
    auto fail = [&start](const QString &text) {
        start.failure = text;
        return start;
    };
    if (!IsEngineAvailable())
        return fail(QStringLiteral("볼랜드 데이터 베이스 엔진를 설치하세요."));
    try {
        EnsureDataAlias(Alias);
    } catch (const StoreError &) {
        const AliasDataPath lookup = GetAliasDataPath(Alias);
        return fail(lookup.problem == AliasDataPath::Problem::RegistryUnreadable
                            || lookup.problem == AliasDataPath::Problem::RegistryDamaged
                        ? AliasProblemText(lookup)
                        : QStringLiteral("데이터 경로를 설정할 수 없습니다.\r\r%1")
                              .arg(QDir::toNativeSeparators(AliasRegistryPath())));
    }
    const AliasDataPath lookup = GetAliasDataPath(Alias);
    if (lookup.problem != AliasDataPath::Problem::None)
        return fail(AliasProblemText(lookup));
    const QString dataPath = lookup.path;
    try {
        if (const std::optional<ServerAlias> server = GetAliasServer(Alias)) {
            // The shop's other files (photos) stay in a folder of this machine.
            if (!QDir().mkpath(dataPath))
                return fail(QStringLiteral("데이터 경로를 만들 수 없습니다.\r\r%1")
                                .arg(QDir::toNativeSeparators(dataPath)));
            start.created = CreateTablesIn(OpenServerStore(*server));
            state().DataPath = dataPath;
            return start;
        }
    } catch (const StoreError &e) {
        CloseStore();
        return fail(e.message());
    }
    if (const std::optional<QString> problem = storeFileProblem(dataPath))
        return fail(*problem);
    // Nothing is opened on a full disk: what fails then is no damage, and
    // a start that cannot write must not try.
    if (DiskNearlyFull(dataPath))
        return fail(DiskFullText(dataPath));
    start.warning = NetworkShareWarning(dataPath, ReadMountTable());

    const QString file = StoreFile(dataPath);
    const qint64 size = QFileInfo(file).size();
    try {
        QSqlDatabase db = OpenStore(dataPath);
        if (size > StartupCheckMaxBytes)
            start.checkLater = true;
        else if (size > 0)
            if (const std::optional<QString> problem = QuickCheckStore(file)) {
                if (DiskNearlyFull(dataPath))
                    throw StoreError(DiskFullText(dataPath), *problem);
                // Held for reading, restore and repair: nothing is added to
                // a damaged store, not even a missing table.
                start.damage = DamagedStoreText(file, *problem);
                HoldDamagedStore(db);
                start.created = CreatedNow{};
                state().DataPath = dataPath;
                return start;
            }
        start.created = CreateTablesIn(db);
    } catch (const StoreError &e) {
        CloseStore();
        return fail(DiskNearlyFull(dataPath) ? DiskFullText(dataPath) : e.message());
    }
    state().DataPath = dataPath;
    return start;
}

} // namespace kivotra
