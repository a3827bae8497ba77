/*
 * Opens the SQLite store under one named connection and adds the tables and indexes it lacks.
 * CreateMissingTables drives the whole: it settles the data folder, opens the store there and
 * passes the connection to CreateTablesIn. OpenStore reports failure by throwing StoreError, which
 * CreateMissingTables turns into a message and an empty result. After success the connection stays
 * registered, and Store hands it out.
 */
#include "foundation/CreateDB.h"

#include "foundation/DataAlias.h"
#include "foundation/ProcessState.h"
#include "foundation/Prompter.h"
#include "foundation/Records.h"
#include "foundation/Schema.h"
#include "foundation/ShopSetup.h"
#include "foundation/SqlDialect.h"
#include "foundation/StoreError.h"
#include "foundation/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

namespace kivotra {

namespace {

const QString Alias = QStringLiteral("Kivotra");

// Collects the first column in lower case, because SQLite table and index names ignore case;
// lookups must lower their key too.
QSet<QString> names(QSqlDatabase db, const QString &sql)
{
    QSet<QString> out;
    QSqlQuery q = Exec(db, sql);
    while (q.next())
        out.insert(q.value(0).toString().toLower());
    return out;
}

// Only these four tables are reported; others are created without a flag.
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

// The false keeps Qt from opening the connection as a side effect; OpenStore has to come first.
QSqlDatabase Store()
{
    return QSqlDatabase::database(QLatin1String(StoreConnectionName), false);
}

// Closes an earlier store first, as both use the same connection name.
QSqlDatabase OpenStore(const QString &dataPath)
{
    CloseStore();
    const QString file = StoreFile(dataPath);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(StoreConnectionName));
    db.setDatabaseName(file);
    // A statement that meets another connection's lock waits up to 5000 ms before it fails.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    const QString damaged = QStringLiteral("데이터 파일을 열 수 없습니다.\r\r"
                                           "손상되었거나 데이터베이스 파일이 아닙니다.\r\r%1").arg(file);
    // The local handle is dropped before CloseStore, since Qt expects no copy of a connection in
    // use when it is removed.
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
        QSqlQuery pragma(db);
        // In WAL mode it is FULL that syncs the log at each commit; with NORMAL the latest commits
        // could be lost in a power cut.
        if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
            || !pragma.exec(QStringLiteral("PRAGMA synchronous=FULL")))
            throw fail(pragma.lastError().text());
    }
    return db;
}

// Does nothing when no store is registered, so OpenStore can call it unconditionally.
void CloseStore()
{
    const QString name = QLatin1String(StoreConnectionName);
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// Tables are matched by name alone: an existing one keeps its columns even if its definition
// differs. Indexes are checked on existing tables too, so one newly added to the schema reaches an
// older store.
CreatedNow CreateTablesIn(QSqlDatabase db)
{
    CreatedNow created;
    const QSet<QString> tables = names(db, sql::ListTables());
    const QSet<QString> indexes = names(db, sql::ListIndexes());

    Transaction tx(db);
    for (const TableDef &table : AllTables()) {
        const bool isNew = !tables.contains(table.name.toLower());
        if (isNew) {
            Exec(db, sql::CreateTable(table));
            setCreated(created, table.name);
        }
        for (const IndexDef &index : table.indexes)
            if (!indexes.contains(StoreIndexName(table, index).toLower()))
                Exec(db, sql::CreateIndex(table, index));
        // The default settings go in only with a newly created Setup table, so a shop's own
        // settings are not overwritten or doubled.
        if (isNew && table.name == QLatin1String("Setup"))
            InsertRecord(db, QStringLiteral("Setup"), ShopSetupValues(DefaultShopSetup()));
    }
    tx.commit();
    return created;
}

std::optional<CreatedNow> CreateMissingTables()
{
    auto fail = [](const char *text) {
        prompt().message(QString::fromUtf8(text), Prompter::Kind::Information);
        return std::nullopt;
    };
    if (!IsEngineAvailable())
        return fail("볼랜드 데이터 베이스 엔진를 설치하세요.");
    try {
        EnsureDataAlias(Alias);
    } catch (const StoreError &) {
        return fail("데이터 경로를 설정할 수 없습니다.");
    }
    const QString dataPath = GetAliasDataPath(Alias);
    if (dataPath.isEmpty())
        return fail("데이터 경로를 알 수 없습니다.");
    if (!QDir().mkpath(dataPath) || !QFileInfo(dataPath).isDir())
        return fail("데이터 경로를 만들 수 없습니다.");
    // Set before the store is opened, so the path stays known even if opening fails.
    state().DataPath = dataPath;

    try {
        return CreateTablesIn(OpenStore(dataPath));
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Information);
        return std::nullopt;
    }
}

} // namespace kivotra
