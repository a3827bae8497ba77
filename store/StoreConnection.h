#pragma once

#include "store/StoreError.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace kivotra {

// A server store's connection can be lost under a running program: the server
// restarts at night, a package update restarts it, the network drops. The
// driver may still call such a connection open, and every later statement
// fails. A failure is looked at where it is reported: a lost connection is
// marked, the operation in hand fails with a message naming the server, and
// the next operation reopens the connection before it starts.

// The connection is to a server that is no longer there: marks it for reopening
// and gives the operator's message naming the server. Nothing for a working
// connection and for an SQLite file. Call it after a failure only.
std::optional<QString> LostConnectionText(const QSqlDatabase &db);

// The error for a failed statement of an operation: the lost connection's
// message when that was the cause, otherwise the store's own text.
StoreError StoreFailure(const QSqlDatabase &db, const QSqlError &error, const QString &operation = {});

// Reopens a server connection that was found lost (or is closed): a few tries
// over about a second, for a server that is just coming back. The models
// over it are told through StoreReconnects. Throws StoreError naming the
// server when it is still not there. Does nothing for a working connection.
void ReopenIfLost(QSqlDatabase db);

// Opens a server connection whose host, port, database and login are set, and
// starts its session (durable commits). Gives the server's reason on failure.
std::optional<QString> OpenServerConnection(QSqlDatabase &db);

// A value for the server driver's connection options, quoted as libpq reads
// it (a path may hold blanks), and read back.
QString ConnectValue(const QString &value);
QString ConnectValueText(const QString &quoted);

// "host:port/database" of a server connection, as the operator's messages name it.
QString ServerName(const QSqlDatabase &db);

// Told whenever a lost connection was reopened, so that whoever shows rows
// read over it reads them again.
class StoreReconnects : public QObject {
    Q_OBJECT
public:
    static StoreReconnects &instance();
Q_SIGNALS:
    void reopened(const QString &connectionName);
};

} // namespace kivotra
