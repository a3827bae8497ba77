/*
 * Maps an alias name to the store behind it, with one INI section per alias in aliases.ini. Each
 * public call that touches the registry opens it anew through AliasRegistryPath and runs
 * registryProblem before trusting any value, so no registry content is kept here between calls.
 * EnsureDataAlias and RegisterServerAlias write sections; GetAliasDataPath and GetAliasServer read
 * them, and the DRIVER value decides whether an entry counts as a server. GetAliasDataPath hands a
 * problem back as a value, which AliasProblemText turns into the operator's message, while the
 * other three throw StoreError for entries or files they cannot use.
 */
#include "store/DataAlias.h"

#include "foundation/ProcessState.h"
#include "settings/IniFile.h"
#include "store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QStandardPaths>

namespace kivotra {

namespace {
// These are Qt's plugin names and also the values stored under DRIVER, so changing one would
// orphan the entries already written.
const QString Driver = QStringLiteral("QSQLITE");
const QString ServerDriver = QStringLiteral("QPSQL");

QString defaultDataFolder()
{
    // Used both as the PATH of a new SQLite alias and as the fallback for a server alias without
    // PATH.
    return QDir(ProgramFolder()).filePath(QStringLiteral("Data"));
}

// Returns the section name exactly as the file spells it, because later reads need that spelling
// as their key. Only the section name is trimmed: a section " Shop " matches the alias "shop", but
// an alias passed in with blanks around it does not match. The first match wins, and an empty
// result means the alias is not registered.
QString registeredName(const IniFile &registry, const QString &alias)
{
    for (const QString &name : registry.sectionNames())
        if (name.trimmed().toLower() == alias.toLower())
            return name;
    return {};
}
} // namespace

QString AliasRegistryPath()
{
    // An unset variable and an empty one look the same here, and both lead to the user's
    // configuration folder.
    QString folder = qEnvironmentVariable("KIVOTRA_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                     .filePath(QStringLiteral("Kivotra"));
    return QDir(folder).filePath(QStringLiteral("aliases.ini"));
}

bool IsEngineAvailable()
{
    // Asks about the SQLite driver alone; the answer says nothing about QPSQL.
    return QSqlDatabase::isDriverAvailable(Driver);
}

namespace {

using Problem = AliasDataPath::Problem;

// What keeps an existing registry from being used: a file without read
// permission or something else in its place, or content that is not an
// alias list (random bytes, a file cut short to nothing, a path with control
// characters). A registry that is missing is no problem: it is made.
Problem registryProblem(const IniFile &registry)
{
    const QFileInfo info(registry.path());
    // exists() follows links, so a link whose target is gone looks missing. The isSymLink test
    // keeps such a link from being treated as "no registry yet"; it falls through to isFile below
    // and is reported as unreadable.
    if (!info.exists() && !info.isSymLink())
        return Problem::None;
    QFile file(registry.path());
    // Opening the file is the real test of read permission. The handle is closed when the function
    // returns.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return Problem::RegistryUnreadable;
    // A file without a single section counts as damaged, so an emptied registry is not quietly
    // filled with a new alias.
    if (!registry.wellFormed() || registry.sectionNames().isEmpty())
        return Problem::RegistryDamaged;
    return Problem::None;
}

} // namespace

void EnsureDataAlias(const QString &alias)
{
    IniFile registry(AliasRegistryPath());
    if (registryProblem(registry) != Problem::None)
        throw StoreError(QStringLiteral("Cannot use %1").arg(registry.path()));
    // Leaves before anything is created. A server alias of this name counts as existing too,
    // whatever its DRIVER.
    if (!registeredName(registry, alias).isEmpty())
        return;
    const QString data = defaultDataFolder();
    if (!QDir().mkpath(data))
        throw StoreError(QStringLiteral("Cannot create %1").arg(data));
    // mkpath also succeeds when the folder is already there. The chain stops at the first failure,
    // so PATH is written only after DRIVER was.
    if (!QDir().mkpath(QFileInfo(registry.path()).absolutePath())
        || !registry.writeString(alias, QStringLiteral("DRIVER"), Driver)
        || !registry.writeString(alias, QStringLiteral("PATH"), data))
        throw StoreError(QStringLiteral("Cannot write %1").arg(registry.path()));
}

AliasDataPath GetAliasDataPath(const QString &alias)
{
    const IniFile registry(AliasRegistryPath());
    if (const Problem problem = registryProblem(registry); problem != Problem::None)
        return {registry.path(), problem};
    const QString name = registeredName(registry, alias);
    // An unregistered alias gets an empty path and is no server, so it ends as NoPath below, just
    // like a section whose PATH is empty.
    QString path = name.isEmpty() ? QString() : registry.readString(name, QStringLiteral("PATH"));
    const bool server = !name.isEmpty()
        && registry.readString(name, QStringLiteral("DRIVER")).compare(ServerDriver, Qt::CaseInsensitive) == 0;
    // Returns ahead of the folder checks, so Problem::None does not promise here that the folder
    // exists.
    if (path.isEmpty() && server)
        return {QDir::cleanPath(defaultDataFolder()), Problem::None};
    if (path.isEmpty())
        return {registry.path(), Problem::NoPath};
    // A relative folder would be a different store in every working folder.
    if (QDir::isRelativePath(path))
        return {path, Problem::RelativePath};
    const QFileInfo folder(path);
    // Tested before isDir, which is false for a missing path as well; the order is what separates
    // FolderMissing from NotAFolder.
    if (!folder.exists())
        return {path, Problem::FolderMissing};
    if (!folder.isDir())
        return {path, Problem::NotAFolder};
    // Normalises the registered text: "/srv/shop/../data/" becomes "/srv/data".
    return {QDir::cleanPath(path), Problem::None};
}

namespace {

QString serverProblem(const QString &registry, const QString &what)
{
    // Both values go into one arg call, which substitutes them in a single pass, so a "%1" inside
    // the path is left as it is.
    return QStringLiteral("데이터 서버 설정을 쓸 수 없습니다.\r\r%1\r\r%2")
        .arg(what, QDir::toNativeSeparators(registry));
}

// Nobody but the owner can read the file (nor write it, which would let
// them point the shop at a server of their own).
bool ownerOnly(const QString &path)
{
    // Only read and write bits of group and others count: mode 600 passes, while 640 fails on
    // ReadGroup.
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    return (QFileInfo(path).permissions() & others) == 0;
}

} // namespace

QString DefaultSslMode(const QString &host)
{
    const QString h = host.trimmed();
    if (h.startsWith(QLatin1Char('/')) || h.startsWith(QLatin1Char('@'))
        || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return {};
    const QHostAddress address(h);
    return !address.isNull() && address.isLoopback() ? QString() : QStringLiteral("verify-full");
}

std::optional<ServerAlias> GetAliasServer(const QString &alias)
{
    const IniFile registry(AliasRegistryPath());
    if (registryProblem(registry) != Problem::None)
        return std::nullopt; // GetAliasDataPath tells why
    const QString name = registeredName(registry, alias);
    if (name.isEmpty()
        || registry.readString(name, QStringLiteral("DRIVER")).compare(ServerDriver, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    ServerAlias server;
    server.host = registry.readString(name, QStringLiteral("HOST"));
    // The preset of ServerAlias, 5432, goes in as the default.
    server.port = registry.readInteger(name, QStringLiteral("PORT"), server.port);
    server.database = registry.readString(name, QStringLiteral("DATABASE"));
    server.user = registry.readString(name, QStringLiteral("USER"));
    server.password = registry.readString(name, QStringLiteral("PASSWORD"));
    // Lower case lets "Verify-Full" match the list below, whose comparison is exact.
    server.sslMode = registry.readString(name, QStringLiteral("SSLMODE")).trimmed().toLower();
    if (server.sslMode.isEmpty())
        server.sslMode = DefaultSslMode(server.host);
    server.sslRootCert = registry.readString(name, QStringLiteral("SSLROOTCERT")).trimmed();
    static const QStringList modes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                      QStringLiteral("prefer"),    QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    // Empty is let through because DefaultSslMode yields it for sockets and loopback addresses.
    if (!server.sslMode.isEmpty() && !modes.contains(server.sslMode))
        throw StoreError(serverProblem(
            registry.path(),
            QStringLiteral("SSLMODE는 %1 가운데 하나여야 합니다.").arg(modes.join(QStringLiteral(", ")))));
    // The driver reads ';' as the end of an option.
    if (server.sslRootCert.contains(QLatin1Char(';')) || server.sslRootCert.contains(QChar(0)))
        throw StoreError(serverProblem(registry.path(), QStringLiteral("SSLROOTCERT 경로가 올바르지 않습니다.")));
    if (server.host.isEmpty() || server.database.isEmpty() || server.user.isEmpty())
        throw StoreError(
            serverProblem(registry.path(), QStringLiteral("HOST, DATABASE, USER를 모두 적어야 합니다.")));
    if (server.port < 1 || server.port > 65535)
        throw StoreError(serverProblem(registry.path(), QStringLiteral("PORT가 올바르지 않습니다.")));
    // Applies only to an entry with a password; without one the file's permissions do not matter
    // here.
    if (!server.password.isEmpty() && !ownerOnly(registry.path()))
        throw StoreError(serverProblem(
            registry.path(),
            QStringLiteral("비밀번호(PASSWORD)가 든 설정 파일을 다른 사용자도 읽거나 쓸 수 있습니다. "
                           "파일 권한을 소유자만(chmod 600)으로 하거나, 비밀번호를 ~/.pgpass에 두세요.")));
    return server;
}

// Writes the values as given. The checks of SSLMODE, port and required names are made by
// GetAliasServer when the entry is read.
void RegisterServerAlias(const QString &alias, const ServerAlias &server, const QString &dataPath)
{
    IniFile registry(AliasRegistryPath());
    if (const Problem problem = registryProblem(registry); problem != Problem::None)
        throw StoreError(AliasProblemText({registry.path(), problem}));
    const QString folder = QFileInfo(registry.path()).absolutePath();
    QList<std::pair<QString, QString>> values{{QStringLiteral("DRIVER"), ServerDriver},
                                              {QStringLiteral("HOST"), server.host},
                                              {QStringLiteral("PORT"), QString::number(server.port)},
                                              {QStringLiteral("DATABASE"), server.database},
                                              {QStringLiteral("USER"), server.user}};
    // Optional keys are added only when they have a value. With SSLMODE left out, GetAliasServer
    // derives the mode from HOST on reading.
    if (!dataPath.isEmpty())
        values.append({QStringLiteral("PATH"), dataPath});
    if (!server.sslMode.isEmpty())
        values.append({QStringLiteral("SSLMODE"), server.sslMode});
    if (!server.sslRootCert.isEmpty())
        values.append({QStringLiteral("SSLROOTCERT"), server.sslRootCert});
    // Permissions can only be set on a file that exists, so a missing registry is first created
    // with nothing but the DRIVER key. PASSWORD joins the list after the restriction succeeded; if
    // that fails, the throw comes before the password is written.
    if (!server.password.isEmpty()) {
        // Owner-only before the secret is in it.
        if (!registry.exists()
            && (!QDir().mkpath(folder) || !registry.writeString(alias, QStringLiteral("DRIVER"), ServerDriver)))
            throw StoreError(QStringLiteral("Cannot write %1").arg(registry.path()));
        if (!QFile::setPermissions(registry.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw StoreError(QStringLiteral("Cannot restrict %1").arg(registry.path()));
        values.append({QStringLiteral("PASSWORD"), server.password});
    }
    // The folder is made here too, since the step above runs only for an entry with a password.
    if (!QDir().mkpath(folder) || !registry.writeValues(alias, values))
        throw StoreError(QStringLiteral("Cannot write %1").arg(registry.path()));
}

QString AliasProblemText(const AliasDataPath &lookup)
{
    const QString path = QDir::toNativeSeparators(lookup.path);
    // There is no default label, so a compiler can warn when a new Problem has no message; the
    // return after the switch serves values outside the enum.
    switch (lookup.problem) {
    case AliasDataPath::Problem::None: return {};
    case AliasDataPath::Problem::RegistryUnreadable:
        return QStringLiteral("데이터 경로를 알 수 없습니다.\r\r데이터 경로 설정 파일을 읽을 수 없습니다.\r\r%1")
            .arg(path);
    case AliasDataPath::Problem::RegistryDamaged:
        return QStringLiteral(
                   "데이터 경로를 알 수 없습니다.\r\r데이터 경로 설정 파일의 내용이 올바르지 않습니다.\r\r%1"
                   "\r\r파일의 내용을 확인하세요. 프로그램은 이 파일을 고치지 않습니다.")
            .arg(path);
    case AliasDataPath::Problem::NoPath:
        return QStringLiteral("데이터 경로를 알 수 없습니다.\r\r데이터 경로 설정 파일에 경로가 없습니다.\r\r%1")
            .arg(path);
    case AliasDataPath::Problem::RelativePath:
        return QStringLiteral("데이터 경로를 알 수 없습니다.\r\r데이터 경로는 전체 경로로 설정해야 합니다.\r\r%1")
            .arg(path);
    case AliasDataPath::Problem::FolderMissing:
        return QStringLiteral("데이터 폴더가 없습니다.\r\r%1\r\r"
                              "공유 폴더나 디스크가 연결되어 있는지 확인하세요.")
            .arg(path);
    case AliasDataPath::Problem::NotAFolder:
        return QStringLiteral("데이터 경로가 폴더가 아닙니다.\r\r%1").arg(path);
    }
    return {};
}

} // namespace kivotra
