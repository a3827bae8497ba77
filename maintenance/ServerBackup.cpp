#include "maintenance/ServerBackup.h"

#include "foundation/Logging.h"
#include "store/Records.h"
#include "store/StoreConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace kivotra {

namespace {

// The server's major version (15 for 15.4).
int serverMajor(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SHOW server_version_num")) || !q.next())
        throw MaintenanceError(
            QStringLiteral("데이터 서버의 버전을 알 수 없습니다.\r\r%1").arg(q.lastError().text().trimmed()));
    return q.value(0).toInt() / 10000;
}

// The client tool of the server's major version: Debian keeps one folder
// per version, which the postgresql-client-N package fills.
QString toolFor(QSqlDatabase db, const QString &tool)
{
    const int major = serverMajor(db);
    const QString path = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(major).arg(tool);
    if (!QFileInfo(path).isExecutable())
        throw MaintenanceError(QStringLiteral("이 컴퓨터에 데이터 서버(PostgreSQL %1)와 같은 버전의 %2 "
                                              "프로그램이 없습니다.\r\r"
                                              "postgresql-client-%1 패키지를 설치하세요.")
                                   .arg(major)
                                   .arg(tool));
    return path;
}

// The tools reach the server the connection reaches, with its password and
// TLS settings in their environment.
QProcessEnvironment environmentFor(QSqlDatabase db)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    if (!db.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), db.password());
    env.insert(QStringLiteral("PGHOST"), db.hostName());
    env.insert(QStringLiteral("PGPORT"), QString::number(db.port()));
    env.insert(QStringLiteral("PGUSER"), db.userName());
    env.insert(QStringLiteral("PGDATABASE"), db.databaseName());
    const QHash<QString, QString> names = {
        {QStringLiteral("sslmode"), QStringLiteral("PGSSLMODE")},
        {QStringLiteral("sslrootcert"), QStringLiteral("PGSSLROOTCERT")},
        {QStringLiteral("connect_timeout"), QStringLiteral("PGCONNECT_TIMEOUT")}};
    for (const QString &option : db.connectOptions().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = option.indexOf(QLatin1Char('='));
        const QString key = option.left(eq).trimmed();
        if (eq > 0 && names.contains(key))
            env.insert(names.value(key), ConnectValueText(option.mid(eq + 1).trimmed()));
    }
    return env;
}

// Runs a client tool to its end, the window kept painting and a cancel
// honoured; gives its standard output. Throws MaintenanceError with what the
// tool said.
QByteArray runTool(QSqlDatabase db, const QString &tool, const QStringList &arguments,
                   const MaintenanceProgress &progress, const QString &failure)
{
    QProcess process;
    process.setProcessEnvironment(environmentFor(db));
    process.start(toolFor(db, tool), arguments + QStringList{QStringLiteral("--no-password")});
    if (!process.waitForStarted())
        throw MaintenanceError(failure.arg(process.errorString()));
    QByteArray out;
    while (!process.waitForFinished(100)) {
        out += process.readAllStandardOutput();
        progress.advance(0, 0);
        if (progress.cancelled()) {
            process.kill();
            process.waitForFinished();
            throw MaintenanceCancelled();
        }
    }
    out += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        qCWarning(lcBackup).noquote() << tool << "failed:" << said;
        throw MaintenanceError(failure.arg(said.isEmpty() ? process.errorString() : said));
    }
    return out;
}

} // namespace

void DumpServerStore(QSqlDatabase db, const QString &file, const MaintenanceProgress &progress)
{
    runTool(db, QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file"), file},
            progress, QStringLiteral("데이터 서버의 자료를 백업할 수 없습니다.\r\r%1"));
}

void CheckServerDump(QSqlDatabase db, const QString &file)
{
    const QString foreign = QStringLiteral("백업 파일의 자료가 이 프로그램의 자료가 아닙니다.\r\r%1");
    const QString listing = QString::fromUtf8(
        runTool(db, QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, {}, foreign));
    for (const char *table : {"gomast", "inout", "setup"}) {
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        const QString wanted = QStringLiteral(" TABLE public %1 ").arg(QLatin1String(table));
        bool found = false;
        for (QString line : listing.split(QLatin1Char('\n')))
            found = found || (line.replace(spaces, QStringLiteral(" ")) + QLatin1Char(' ')).contains(wanted);
        if (!found)
            throw MaintenanceError(foreign.arg(QStringLiteral("%1 테이블이 없습니다.").arg(QLatin1String(table))));
    }
}

void RestoreServerDump(QSqlDatabase db, const QString &file, const MaintenanceProgress &progress)
{
    // Dropped and made again in one transaction: another counter waits for
    // it, and a failure leaves every table as it was. Owners and rights stay
    // the server's: the shop's user restores into its own database.
    runTool(db, QStringLiteral("pg_restore"),
            {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
             QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
             QStringLiteral("--dbname"), db.databaseName(), file},
            progress,
            QStringLiteral("데이터 서버에 자료를 복구할 수 없습니다. 서버의 자료는 그대로입니다.\r\r%1"));
    // The statements kept prepared were planned on the tables just dropped.
    ForgetReusedStatements(db.connectionName());
}

} // namespace kivotra
