#include "foundation/ProcessState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kivotra {

ProcessState &state()
{
    static ProcessState s;
    return s;
}

namespace {
QString installedLibraryFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib/kivotra"));
}
} // namespace

bool RunsInstalled()
{
    const QDir bin(QCoreApplication::applicationDirPath());
    return bin.dirName() == QLatin1String("bin") && QFileInfo(installedLibraryFolder()).isDir();
}

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("KIVOTRA_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    if (RunsInstalled())
        return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QStringLiteral("Kivotra"));
    return QCoreApplication::applicationDirPath();
}

QString ProgramLibraryFolder()
{
    return RunsInstalled() ? QDir::cleanPath(installedLibraryFolder()) : QCoreApplication::applicationDirPath();
}

void PrepareProgramFolder()
{
    const QString folder = ProgramFolder();
    QDir().mkpath(folder);
    qputenv("KIVOTRA_HOME", QFile::encodeName(folder));
}

QString ProgramFile(const QString &relative)
{
    return QDir(ProgramFolder()).filePath(relative);
}

} // namespace kivotra
