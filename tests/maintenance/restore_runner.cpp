// The process the crash tests kill. Prints a line after each finished run.
//   restore_runner restore DATA A.zip B.zip   restores the two archives in
//                                             turn into the store of DATA
//   restore_runner restore-once DATA A.zip    restores A.zip and is killed as it
//                                             moves the first file in place, right
//                                             after the store was replaced
//   restore_runner backup DATA                backs the data folder up into the
//                                             shop's backup folder, again and again
#include "maintenance/BackupArchive.h"
#include "maintenance/RestoreArchive.h"
#include "store/CreateDB.h"

#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <cstdio>

#include <fcntl.h>

using namespace kivotra;

namespace {
// Set: the first file moved into this folder kills the process.
QByteArray killAtFirstMoveInto;
} // namespace

// Every file move of the process comes here.
extern "C" int rename(const char *from, const char *to)
{
    if (!killAtFirstMoveInto.isEmpty() && QByteArray(to).startsWith(killAtFirstMoveInto))
        std::raise(SIGKILL);
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

void ran(long round)
{
    std::printf("%ld\n", round);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    const QString &mode = args[0];
    const QString &dataPath = args[1];
    try {
        QSqlDatabase db = OpenStore(dataPath);
        if (mode == QLatin1String("restore") && args.size() == 4) {
            for (long round = 0;; ++round) {
                RestoreArchive(db, dataPath, args[2 + round % 2]);
                ran(round);
            }
        }
        if (mode == QLatin1String("restore-once") && args.size() == 3) {
            killAtFirstMoveInto = QFile::encodeName(dataPath + QLatin1Char('/'));
            RestoreArchive(db, dataPath, args[2]);
            return 3; // not killed
        }
        if (mode == QLatin1String("backup")) {
            for (long round = 0;; ++round) {
                MakeArchive(db, dataPath, PlanBackup(db).archivePath);
                ran(round);
            }
        }
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
