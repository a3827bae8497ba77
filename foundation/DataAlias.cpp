#include "foundation/DataAlias.h"

#include "foundation/IniFile.h"
#include "foundation/ProcessState.h"
#include "foundation/StoreError.h"

#include <QDir>
#include <QSqlDatabase>
#include <QStandardPaths>

namespace kivotra {

namespace {
const QString Driver = QStringLiteral("QSQLITE");

QString defaultDataFolder()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("Data"));
}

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

void EnsureDataAlias(const QString &alias)
{
    IniFile registry(AliasRegistryPath());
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

QString GetAliasDataPath(const QString &alias)
{
    const IniFile registry(AliasRegistryPath());
    const QString name = registeredName(registry, alias);
    const QString path = name.isEmpty() ? QString() : registry.readString(name, QStringLiteral("PATH"));
    return path.isEmpty() ? defaultDataFolder() : path;
}

} // namespace kivotra
