#include "SimulatorMain.h"

#include "PtyDevice.h"

#include <QFile>
#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace kivotra::tools {

namespace {

void printReceived(PtyDevice &pty)
{
    const QByteArray bytes = pty.received();
    if (!bytes.isEmpty())
        std::printf("<- %s\n", bytes.toHex(' ').constData());
    std::fflush(stdout);
}

} // namespace

int RunSimulator(int argc, char **argv, const char *device, const char *usage,
    const std::function<QByteArray(const QByteArray &line)> &encode)
{
    QString link;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--link" && i + 1 < argc) {
            link = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--link PATH]\n%s\n", argv[0], usage);
            return 2;
        }
    }
    PtyDevice pty;
    if (!link.isEmpty()) {
        QFile::remove(link);
        if (!QFile::link(pty.slavePath(), link)) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(link));
            return 1;
        }
    }
    std::printf("%s on %s\n%s\n", device, qPrintable(link.isEmpty() ? pty.slavePath() : link), usage);
    std::fflush(stdout);

    std::string pending;
    for (;;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 200) > 0) {
            char chunk[256];
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n <= 0)
                break;
            pending.append(chunk, size_t(n));
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
                const QByteArray bytes = encode(QByteArray(pending.data(), qsizetype(nl)));
                pty.send(bytes);
                std::printf("-> %s\n", bytes.toHex(' ').constData());
            }
        }
        printReceived(pty);
    }
    ::usleep(200 * 1000); // the program's last reply
    printReceived(pty);
    if (!link.isEmpty())
        QFile::remove(link);
    return 0;
}

} // namespace kivotra::tools
