#include "store/StoreConnection.h"

#include "foundation/Logging.h"
#include "store/Records.h"
#include "store/SqlDialect.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <libpq-fe.h>

namespace kivotra {

namespace {

// Connections found lost, by name; reopened by the next operation.
QSet<QString> &lostConnections()
{
    static QSet<QString> names;
    return names;
}

bool driverLostIt(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return true;
    const QVariant handle = db.driver()->handle();
    // The server driver's handle, named after libpq's own struct.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return false;
    PGconn *connection = *static_cast<PGconn *const *>(handle.data());
    if (!connection || PQstatus(connection) == CONNECTION_BAD || PQsocket(connection) < 0)
        return true;
    // After a server's death libpq may report the failed statement and still
    // call the connection good; reading from it tells.
    return PQconsumeInput(connection) == 0;
}

QString lostText(const QSqlDatabase &db)
{
    return QStringLiteral("데이터 서버와의 연결이 끊어졌습니다.\r\r%1\r\r"
                          "이 작업은 마치지 못했습니다. 다음 작업에서 다시 연결합니다.")
        .arg(ServerName(db));
}

} // namespace

QString ConnectValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString ConnectValueText(const QString &quoted)
{
    if (quoted.size() < 2 || !quoted.startsWith(QLatin1Char('\'')) || !quoted.endsWith(QLatin1Char('\'')))
        return quoted;
    QString out;
    for (qsizetype i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted.at(i) == QLatin1Char('\\') && i + 2 < quoted.size())
            ++i;
        out += quoted.at(i);
    }
    return out;
}

QString ServerName(const QSqlDatabase &db)
{
    return QStringLiteral("%1:%2/%3").arg(db.hostName()).arg(db.port()).arg(db.databaseName());
}

std::optional<QString> LostConnectionText(const QSqlDatabase &db)
{
    if (!db.isValid() || !sql::IsServer(db))
        return std::nullopt;
    if (!lostConnections().contains(db.connectionName()) && !driverLostIt(db))
        return std::nullopt;
    lostConnections().insert(db.connectionName());
    return lostText(db);
}

StoreError StoreFailure(const QSqlDatabase &db, const QSqlError &error, const QString &operation)
{
    if (const std::optional<QString> lost = LostConnectionText(db)) {
        qCWarning(lcStore).noquote() << "connection lost:" << error.text();
        return StoreError(*lost);
    }
    if (error.text().trimmed().isEmpty() && !operation.isEmpty())
        return StoreError(QStringLiteral("%1 중 데이터 저장소 오류가 났습니다.").arg(operation));
    return StoreError(error);
}

std::optional<QString> OpenServerConnection(QSqlDatabase &db)
{
    if (!db.open())
        return db.lastError().databaseText().trimmed();
    // A commit returns once the server has it on disk, whatever the
    // server's default: a power cut keeps a whole sale or none of it. The
    // server's notices (a table that exists already, at every start) are
    // for its administrator, not the counter's terminal. One round trip.
    QSqlQuery durable(db);
    if (!durable.exec(QStringLiteral("SET synchronous_commit TO on; SET client_min_messages TO warning"))) {
        const QString why = durable.lastError().databaseText().trimmed();
        durable = QSqlQuery();
        db.close();
        return why;
    }
    return std::nullopt;
}

void ReopenIfLost(QSqlDatabase db)
{
    if (!db.isValid() || !sql::IsServer(db))
        return;
    const QString name = db.connectionName();
    if (!lostConnections().contains(name) && db.isOpen())
        return;
    // A restarting server refuses connections for a moment; a server that
    // is down for longer is the operator's news, not a reason to hang.
    constexpr int waitsMs[] = {0, 300, 700};
    QString why;
    for (const int wait : waitsMs) {
        QThread::msleep(wait);
        ForgetReusedStatements(name);
        db.close();
        const std::optional<QString> failed = OpenServerConnection(db);
        if (!failed) {
            lostConnections().remove(name);
            qCInfo(lcStore).noquote() << "reconnected to" << ServerName(db);
            Q_EMIT StoreReconnects::instance().reopened(name);
            return;
        }
        why = *failed;
    }
    qCWarning(lcStore).noquote() << "cannot reconnect to" << ServerName(db) << why;
    throw StoreError(QStringLiteral("데이터 서버에 다시 연결할 수 없습니다.\r\r%1\r\r%2\r\r"
                                    "서버가 켜져 있는지, 네트워크가 연결되어 있는지 확인하세요.")
                         .arg(ServerName(db), why.isEmpty() ? db.lastError().text().trimmed() : why));
}

StoreReconnects &StoreReconnects::instance()
{
    static StoreReconnects notifier;
    return notifier;
}

} // namespace kivotra
