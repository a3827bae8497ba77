/*
 * Runs a private PostgreSQL server in a temporary folder by calling the server's own tools as
 * child processes. The constructor finds the tools, creates the data folder with initdb and starts
 * the server through pg_ctl; the destructor stops it before the folder is removed. Changes to
 * databases and roles go through a short-lived Qt SQL connection, while alias and loopbackAlias
 * only put together connection details. Failures surface as std::runtime_error, except in the
 * destructor, which swallows those of the stop.
 */
#include "support/PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <memory>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace kivotra::test {

namespace {

// A free TCP port on loopback; the socket alone may keep the usual one, as it
// lives in the server's own folder.
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        throw std::runtime_error("no free port on loopback");
    // The system picked the port, as listen was given none. The probe closes on return, which
    // frees the port for the server to bind.
    return probe.serverPort();
}
const QString SuperUser = QStringLiteral("postgres");

// Debian keeps the server's tools out of PATH, one folder per version.
QString toolFolder()
{
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Newest version first, compared as numbers: as text, "9" would come before "16". A name that
    // is not a number counts as 0 and sorts last.
    std::sort(found.begin(), found.end(),
              [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : found)
        if (QFileInfo(versions.filePath(version + QStringLiteral("/bin/initdb"))).isExecutable())
            return versions.filePath(version + QStringLiteral("/bin"));
    throw std::runtime_error("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)");
}

} // namespace

// If a step throws, the destructor does not run, but the members already built are still
// destroyed, and the temporary folder goes with them.
PostgresServer::PostgresServer(Commits commits, Listen listen, const std::optional<Tls> &tls)
    : m_folder(QStringLiteral("/tmp/kivotra-pg-XXXXXX")), m_bin(toolFolder())
{
    if (listen == Listen::Loopback)
        m_port = freeLoopbackPort();
    if (!m_folder.isValid())
        throw std::runtime_error("cannot make a folder for the server");
    // QTemporaryDir gives access to its owner alone. Under root the tools run as the postgres
    // user, who could not write here without the change of owner.
    if (::geteuid() == 0) {
        const passwd *user = ::getpwnam("postgres");
        if (!user || ::chown(QFile::encodeName(m_folder.path()).constData(), user->pw_uid, user->pw_gid) != 0)
            throw std::runtime_error("cannot hand the server's folder to the postgres user");
    }
    const QString data = m_folder.filePath(QStringLiteral("data"));
    // With trust, the server asks for no password, which is why alias can leave it empty. The
    // superuser's name is fixed so that it does not depend on who runs the program.
    run(QStringLiteral("initdb"),
        {QStringLiteral("-D"), data, QStringLiteral("-U"), SuperUser, QStringLiteral("-A"),
         QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"),
         QStringLiteral("-N")});
    // The first arg call fills %1 and %2 and the second fills %3. An empty listen_addresses turns
    // TCP off, but the port still matters then, as it is part of the socket's file name.
    QString options =
        QStringLiteral("-c listen_addresses='%1' -k %2 -p %3 -c shared_buffers=16MB -c max_connections=40")
            .arg(listen == Listen::Loopback ? QStringLiteral("127.0.0.1") : QString(), m_folder.path())
            .arg(m_port);
    if (commits == Commits::Throwaway)
        options += QStringLiteral(" -c fsync=off -c full_page_writes=off");
    if (tls) {
        // The server reads its key only when nobody else can.
        const QString cert = m_folder.filePath(QStringLiteral("server.crt"));
        const QString key = m_folder.filePath(QStringLiteral("server.key"));
        // The server gets copies, so the caller's own files keep their permissions and owner.
        if (!QFile::copy(tls->certificate, cert) || !QFile::copy(tls->key, key)
            || !QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner))
            throw std::runtime_error("cannot put the server's certificate in place");
        if (const passwd *user = ::geteuid() == 0 ? ::getpwnam("postgres") : nullptr)
            for (const QString &file : {cert, key})
                if (::chown(QFile::encodeName(file).constData(), user->pw_uid, user->pw_gid) != 0)
                    throw std::runtime_error("cannot hand the certificate to the postgres user");
        options += QStringLiteral(" -c ssl=on -c ssl_cert_file=%1 -c ssl_key_file=%2").arg(cert, key);
    }
    // The -w makes pg_ctl wait until the server is up, so it can be used as soon as the
    // constructor returns; -o passes the options on to the server itself.
    run(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), data, QStringLiteral("-l"), m_folder.filePath(QStringLiteral("server.log")),
         QStringLiteral("-w"), QStringLiteral("-o"), options, QStringLiteral("start")});
    m_started = true;
}

PostgresServer::~PostgresServer()
{
    if (!m_started)
        return;
    // run throws on failure, and an exception leaving a destructor would end the program. The
    // immediate mode skips the orderly shutdown, as the data is about to be deleted.
    try {
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    } catch (const std::exception &) {
        // The folder goes anyway; a server left running has lost its files.
    }
}

void PostgresServer::run(const QString &tool, const QStringList &arguments) const
{
    QProcess process;
    // Both output streams are merged so that the exception's text holds the tool's error messages
    // too.
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = QDir(m_bin).filePath(tool);
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), SuperUser, QStringLiteral("--"), program} + arguments);
    else
        process.start(program, arguments);
    // Blocks for up to two minutes; a timeout, a crash and a non-zero exit code all count as
    // failure.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        throw std::runtime_error(
            QStringLiteral("%1 failed: %2").arg(tool, QString::fromLocal8Bit(process.readAll())).toStdString());
}

ServerAlias PostgresServer::alias(const QString &database) const
{
    // The folder stands in the host's place: libpq takes a host that starts with a slash as the
    // folder of a Unix socket.
    return {m_folder.path(), m_port, database, SuperUser, {}};
}

ServerAlias PostgresServer::loopbackAlias(const QString &database) const
{
    return {QStringLiteral("127.0.0.1"), m_port, database, SuperUser, {}};
}

void PostgresServer::restart(Restart how)
{
    // pg_ctl starts the server again with the options of its last start, so the port, the socket
    // folder and the TLS settings stay the same and are not repeated here.
    run(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")), QStringLiteral("-m"),
         how == Restart::Fast ? QStringLiteral("fast") : QStringLiteral("immediate"), QStringLiteral("-l"),
         m_folder.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("restart")});
}

void PostgresServer::runStatements(const QString &database, const QStringList &statements) const
{
    // The connection name is fixed, so calls must not overlap. The block below destroys the query
    // and the database handle before removeDatabase, which needs the connection to be out of use.
    const QString connection = QStringLiteral("kivotra-test-server-admin");
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        const ServerAlias server = alias(database);
        admin.setHostName(server.host);
        admin.setPort(server.port);
        admin.setDatabaseName(server.database);
        admin.setUserName(server.user);
        if (!admin.open())
            throw std::runtime_error(admin.lastError().text().toStdString());
        QSqlQuery q(admin);
        // Each statement commits by itself: the first failure stops the list, and what ran before
        // it stays done.
        for (const QString &statement : statements)
            if (!q.exec(statement))
                throw std::runtime_error(q.lastError().text().toStdString());
        q.finish();
        admin.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void PostgresServer::emptyDatabase(const QString &database)
{
    // Made once; emptied by its schema after that, which is far quicker than
    // a new database (dropping one waits for a checkpoint).
    if (!m_databases.contains(database)) {
        // The new database cannot be connected to yet, so the statement runs in the postgres one.
        // The name is remembered only after success, so a failed creation is tried again at the
        // next call.
        runStatements(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE \"%1\"").arg(database)});
        m_databases.insert(database);
        return;
    }
    runStatements(database,
                  {QStringLiteral("DROP SCHEMA public CASCADE"), QStringLiteral("CREATE SCHEMA public")});
}

ServerAlias PostgresServer::passwordAlias(const QString &database, const QString &user, const QString &password)
{
    // Doubling the quotes keeps the password one SQL literal: a'b becomes a''b.
    const QString quoted = QString(password).replace(QLatin1Char('\''), QStringLiteral("''"));
    // The role is created only when missing, but its password is set at each call, so the latest
    // one holds.
    runStatements(QStringLiteral("postgres"),
                  {QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                                  "CREATE ROLE \"%1\" LOGIN SUPERUSER; END IF; END $$")
                       .arg(user),
                   QStringLiteral("ALTER ROLE \"%1\" PASSWORD '%2'").arg(user, quoted)});
    // Only this role signs in by password; the first matching line holds.
    const QString rule = QStringLiteral("local all %1 scram-sha-256\n").arg(user);
    QFile hba(m_folder.filePath(QStringLiteral("data/pg_hba.conf")));
    if (!hba.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot read the server's pg_hba.conf");
    const QByteArray rules = hba.readAll();
    // The rule must stand above initdb's trust lines, which would otherwise match first and let
    // the role in without a password. When it already opens the file, both the rewrite and the
    // reload are skipped.
    if (!rules.startsWith(rule.toUtf8())) {
        if (!hba.resize(0) || !hba.seek(0) || hba.write(rule.toUtf8() + rules) != rule.size() + rules.size())
            throw std::runtime_error("cannot write the server's pg_hba.conf");
        // Closing flushes the file, so the reload reads the new rules.
        hba.close();
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")), QStringLiteral("reload")});
    }
    return {m_folder.path(), m_port, database, user, password};
}

// If the server fails to start, the exception reaches the caller and the next call tries again, as
// C++ does for a local static whose constructor threw.
PostgresServer &PostgresServer::shared()
{
    // Destroyed with the other statics when the process exits: the server
    // stops and its folder goes.
    static PostgresServer server;
    return server;
}

} // namespace kivotra::test
