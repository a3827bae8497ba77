// Restores two archives in turn into the store of a data folder until it is
// killed, printing a line after each restore.
#include "maintenance/RestoreArchive.h"
#include "store/CreateDB.h"

#include <QCoreApplication>
#include <cstdio>

using namespace kivotra;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString dataPath = QString::fromLocal8Bit(argv[1]);
    try {
        QSqlDatabase db = OpenStore(dataPath);
        for (long round = 0;; ++round) {
            RestoreArchive(db, dataPath, QString::fromLocal8Bit(argv[2 + round % 2]));
            std::printf("%ld\n", round);
            std::fflush(stdout);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
