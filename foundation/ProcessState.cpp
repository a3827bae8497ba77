/*
 * Holds one mutable state object for the whole process and resolves program paths against a folder
 * looked up afresh on each call.
 */
#include "foundation/ProcessState.h"

#include <QCoreApplication>
#include <QDir>

namespace kivotra {

ProcessState &state()
{
    static ProcessState s;
    return s;
}

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("KIVOTRA_HOME");
    // An empty variable counts as unset.
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString ProgramFile(const QString &relative)
{
    return QDir(ProgramFolder()).filePath(relative);
}

} // namespace kivotra
