/*
 * Runs a simulated device by hand on one thread: each round waits briefly for typed input, passes
 * complete lines to device.command and then serves the serial line. SendPieces and ShowReceived
 * log the traffic in both directions and can be used by the device's own callbacks. At the end of
 * input the line is served once more after a pause, and the link is removed.
 */
#include "SimulatorMain.h"

#include "PtyDevice.h"
#include "devices/TerminalFrames.h"

#include <QFile>
#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace kivotra::tools {

int RunSimulator(int argc, char **argv, const SimulatedDevice &device)
{
    QString link;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--link" && i + 1 < argc) {
            link = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--link PATH]\n%s\n", argv[0], device.usage);
            return 2;
        }
    }
    PtyDevice pty;
    if (!link.isEmpty()) {
        // QFile::link does not replace an existing file, so a link left by an earlier run has to
        // go first.
        QFile::remove(link);
        if (!QFile::link(pty.slavePath(), link)) {
            std::fprintf(stderr, "cannot link %s\n", qPrintable(link));
            return 1;
        }
    }
    std::printf("%s on %s\n%s\n", device.name, qPrintable(link.isEmpty() ? pty.slavePath() : link), device.usage);
    // Stdout is buffered in blocks when it is a pipe; the flush lets a reader see the path at
    // once.
    std::fflush(stdout);

    const auto serve = [&] {
        if (device.serve)
            device.serve(pty);
        else
            ShowReceived(pty);
        std::fflush(stdout);
    };
    std::string pending;
    for (bool open = true; open;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        // The 20 ms limit keeps the device answering while the operator types nothing.
        if (::poll(&in, 1, 20) > 0) {
            char chunk[256];
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            // Zero is the end of the input and a negative value an error; either ends the loop,
            // after this round's serve().
            open = n > 0;
            pending.append(chunk, size_t(qMax<ssize_t>(n, 0)));
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
                // The line goes to the device without its '\n'; blank lines are skipped without
                // the usage text.
                const QByteArray line(pending.data(), qsizetype(nl));
                if (!line.trimmed().isEmpty() && !device.command(pty, line))
                    std::printf("?\n%s\n", device.usage);
            }
        }
        serve();
    }
    ::usleep(200 * 1000); // the program's last reply
    serve();
    if (!link.isEmpty())
        QFile::remove(link);
    return 0;
}

void SendPieces(PtyDevice &line, const QList<QByteArray> &pieces)
{
    for (const QByteArray &piece : pieces) {
        line.send(piece);
        std::printf("-> %s\n", qPrintable(FrameLogText(piece)));
        std::fflush(stdout);
        // The pause follows the last piece too, but a single piece goes out without one.
        if (pieces.size() > 1)
            ::usleep(50 * 1000);
    }
}

QByteArray ShowReceived(PtyDevice &line)
{
    const QByteArray bytes = line.received();
    if (!bytes.isEmpty())
        std::printf("<- %s\n", qPrintable(FrameLogText(bytes)));
    return bytes;
}

} // namespace kivotra::tools
