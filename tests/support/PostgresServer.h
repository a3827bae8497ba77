#pragma once

#include "store/DataAlias.h"

#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace kivotra::test {

// A PostgreSQL server of a test or benchmark program's own: initdb and pg_ctl
// into a temporary folder under /tmp (the socket's path has a length limit),
// listening on a Unix socket there and on no network address, stopped and
// removed when destroyed. The server refuses to run as root: a program run as
// root runs its tools as the postgres user. Throws std::runtime_error with
// the tool's output when the server does not start.
class PostgresServer {
public:
    enum class Commits {
        Durable,   // flushed to disk, as a shop's server does
        Throwaway, // not flushed: a test's data need not survive a power cut
    };
    enum class Listen {
        SocketOnly, // the Unix socket in its folder
        Loopback,   // also TCP on 127.0.0.1, at a port that was free
    };
    // PEM files of a certificate and its key: the server then speaks TLS.
    struct Tls {
        QString certificate, key;
    };
    explicit PostgresServer(Commits commits = Commits::Throwaway, Listen listen = Listen::SocketOnly,
                            const std::optional<Tls> &tls = std::nullopt);
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // How to reach a database of the server (as its superuser, trusted).
    ServerAlias alias(const QString &database) const;
    // The same over TCP on 127.0.0.1 (a Loopback server only).
    ServerAlias loopbackAlias(const QString &database) const;
    quint16 port() const { return m_port; }

    // Restarts the server under its running clients, as a night's package
    // update does: "fast" ends their sessions politely, "immediate" kills them.
    enum class Restart { Fast, Immediate };
    void restart(Restart how);
    // Makes the database, or empties it of every table, index and collation.
    // No connection may hold a lock on it.
    void emptyDatabase(const QString &database);
    // How to reach a database as a superuser role that the server lets in
    // only with its password (made or given the password anew).
    ServerAlias passwordAlias(const QString &database, const QString &user, const QString &password);

    // The one server of this process, started at first use and stopped
    // when the process exits.
    static PostgresServer &shared();

private:
    void run(const QString &tool, const QStringList &arguments) const;
    void runStatements(const QString &database, const QStringList &statements) const;

    QTemporaryDir m_folder;
    QString m_bin;
    quint16 m_port = 5432;
    bool m_started = false;
    QSet<QString> m_databases;
};

} // namespace kivotra::test
