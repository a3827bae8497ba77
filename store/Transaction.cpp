#include "store/Transaction.h"

#include "store/SqlDialect.h"
#include "store/StoreConnection.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace kivotra {

namespace {

// Run as they stand, not prepared: a server takes no BEGIN or LOCK as a
// prepared statement.
void run(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery q(db);
    if (!q.exec(statement))
        throw StoreFailure(db, q.lastError(), QStringLiteral("작업 시작"));
}

// SQLite's driver reports a failed commit without the store's code, which
// is what tells a full disk from other failures: it is taken from the
// connection before the rollback.
QSqlError withStoreCode(const QSqlDatabase &db, const QSqlError &error)
{
    if (!error.nativeErrorCode().isEmpty() || db.driverName() != QLatin1String("QSQLITE"))
        return error;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return error;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        return error;
    return QSqlError(error.driverText(), error.databaseText(), error.type(),
                     QString::number(sqlite3_errcode(connection)));
}

} // namespace

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    ReopenIfLost(m_db);
    // Begun by hand, not by QSqlDatabase::transaction(): that begins a
    // deferred transaction, which reads without the write lock, so two
    // counters could both read a total and the later writer would fail.
    run(m_db, sql::BeginWrite(m_db));
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

void Transaction::lockTable(const QString &table)
{
    const QString lock = sql::LockTable(m_db, table);
    if (!lock.isEmpty())
        run(m_db, lock);
}

void Transaction::commit()
{
    if (!m_db.commit()) {
        const QSqlError error = withStoreCode(m_db, m_db.lastError());
        m_open = false;
        if (LostConnectionText(m_db))
            throw CommitOutcomeUnknown(
                QStringLiteral("데이터 서버와의 연결이 저장 도중에 끊어졌습니다.\r\r%1\r\r"
                               "이 작업이 저장되었는지 확인하세요. 다음 작업에서 다시 연결합니다.")
                    .arg(ServerName(m_db)));
        m_db.rollback();
        throw StoreFailure(m_db, error, QStringLiteral("저장"));
    }
    m_open = false;
}

} // namespace kivotra
