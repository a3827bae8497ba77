#include "foundation/DataAlias.h"

#include "foundation/IniFile.h"
#include "foundation/ProcessState.h"
#include "foundation/StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStandardPaths>

namespace kivotra {

namespace {
const QString Driver = QStringLiteral("QSQLITE");

QString defaultDataFolder()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Data"));
}

// Returns the section name as the registry spells it, so that later reads address the real
// section: the alias Kivotra finds a section listed as KIVOTRA and gets that spelling back. The
// first match wins, and an empty result means the alias is not registered.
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
    // An unset variable and an empty one count the same: both fall back to the user's
    // configuration folder.
    QString folder = qEnvironmentVariable("KIVOTRA_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                     .filePath(QStringLiteral("Kivotra"));
    return QDir(folder).filePath(QStringLiteral("aliases.ini"));
}

bool IsEngineAvailable()
{
    return QSqlDatabase::isDriverAvailable(Driver);
}

namespace {

// The registry exists but cannot be read: a file without read permission, or
// something else in its place.
bool registryUnreadable(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link looks like a missing file. The isSymLink() test
    // keeps it from passing as an absent registry, and isFile() below then reports it as
    // unreadable.
    if (!info.exists() && !info.isSymLink())
        return false;
    QFile file(path);
    return !info.isFile() || !file.open(QIODevice::ReadOnly);
}

} // namespace

void EnsureDataAlias(const QString &alias)
{
    IniFile registry(AliasRegistryPath());
    // Tested before the lookup: a registry that cannot be read could look like one without the
    // alias, and the code below would then write a default entry into it.
    if (registryUnreadable(registry.path()))
        throw StoreError(QStringLiteral("Cannot read %1").arg(registry.path()));
    if (!registeredName(registry, alias).isEmpty())
        return;
    const QString data = defaultDataFolder();
    if (!QDir().mkpath(data))
        throw StoreError(QStringLiteral("Cannot create %1").arg(data));
    if (!QDir().mkpath(QFileInfo(registry.path()).absolutePath())
        || !registry.writeString(alias, QStringLiteral("DRIVER"), Driver)
        || !registry.writeString(alias, QStringLiteral("PATH"), data))
        throw StoreError(QStringLiteral("Cannot write %1").arg(registry.path()));
}

AliasDataPath GetAliasDataPath(const QString &alias)
{
    using Problem = AliasDataPath::Problem;
    const IniFile registry(AliasRegistryPath());
    if (registryUnreadable(registry.path()))
        return {registry.path(), Problem::RegistryUnreadable};
    const QString name = registeredName(registry, alias);
    const QString path = name.isEmpty() ? QString() : registry.readString(name, QStringLiteral("PATH"));
    if (path.isEmpty())
        return {registry.path(), Problem::NoPath};
    // A relative folder would be a different store in every working folder.
    if (QDir::isRelativePath(path))
        return {path, Problem::RelativePath};
    const QFileInfo folder(path);
    if (!folder.exists())
        return {path, Problem::FolderMissing};
    if (!folder.isDir())
        return {path, Problem::NotAFolder};
    return {QDir::cleanPath(path), Problem::None};
}

QString AliasProblemText(const AliasDataPath &lookup)
{
    const QString path = QDir::toNativeSeparators(lookup.path);
    // There is no default label, so a compiler can warn when a new Problem has no text; the return
    // after the switch covers values outside the enum.
    switch (lookup.problem) {
    case AliasDataPath::Problem::None: return {};
    case AliasDataPath::Problem::RegistryUnreadable:
        return QStringLiteral("데이터 경로를 알 수 없습니다.\r\r데이터 경로 설정 파일을 읽을 수 없습니다.\r\r%1")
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
