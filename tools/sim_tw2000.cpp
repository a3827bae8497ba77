// A TW2000/ZP2000 rewritable-card terminal on a pseudo-terminal, answering
// the program's frames. Standard input puts cards in and out and arranges
// faults; the frames both ways and the card's print are shown.
#include "PtyDevice.h"
#include "Tw2000Device.h"

#include <QFile>
#include <QtCore5Compat/QTextCodec>
#include <cstdio>
#include <poll.h>
#include <string>
#include <unistd.h>

using namespace kivotra::tools;

namespace {

const char Usage[] = "Commands:\n"
                     "  blank                 put in a blank card\n"
                     "  card NUMBER ISSUE ROW put in a card in use (card 00001 01 05)\n"
                     "  stripe TEXT           put in a card with this stripe as it is (a damaged one)\n"
                     "  again                 put the last card back in\n"
                     "  out                   take the card out\n"
                     "  error CODE            answer the next command with N and this code (error 23)\n"
                     "  bcc HEX               make the next reply's block check this byte (bcc 03)\n"
                     "  split on|off          send replies one byte at a time\n"
                     "  show                  the card's stripe and printed rows";

// Control bytes by name, the rest as code page 949 text.
QString readable(const QByteArray &bytes)
{
    static const char *const names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK"};
    QString text;
    QByteArray run;
    const auto flush = [&] {
        text += QTextCodec::codecForName("CP949")->toUnicode(run);
        run.clear();
    };
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u < 0x20) {
            flush();
            text += u < std::size(names) ? QStringLiteral("<%1>").arg(QLatin1String(names[u]))
                                         : QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0'));
        } else {
            run += b;
        }
    }
    flush();
    return text;
}

void show(const Tw2000Device &device)
{
    std::printf("card %s, stripe \"%s\"\n", device.CardIn() ? "in" : "out", device.Stripe().constData());
    for (auto [row, line] : device.Printed().asKeyValueRange())
        std::printf("  %02d %s\n", row, qPrintable(readable(line)));
}

// One input line; false when it is not a command.
bool command(Tw2000Device &device, const QByteArray &line)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray &verb = words[0];
    if (verb == "blank" && words.size() == 1)
        device.InsertBlank();
    else if (verb == "card" && words.size() == 4)
        device.InsertCard("1" + words[1] + words[2] + words[3]);
    else if (verb == "stripe" && words.size() == 2)
        device.InsertCard(words[1]);
    else if (verb == "again" && words.size() == 1)
        device.Reinsert();
    else if (verb == "out" && words.size() == 1)
        device.RemoveCard();
    else if (verb == "error" && words.size() == 2)
        device.FailNext(words[1]);
    else if (verb == "bcc" && words.size() == 2)
        device.CheckNextReply(char(words[1].toInt(nullptr, 16)));
    else if (verb == "split" && words.size() == 2)
        device.SetSplitReplies(words[1] == "on");
    else if (verb != "show")
        return false;
    show(device);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QString link;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--link" && i + 1 < argc) {
            link = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--link PATH]\n%s\n", argv[0], Usage);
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
    std::printf("TW2000 terminal on %s\n%s\n", qPrintable(link.isEmpty() ? pty.slavePath() : link), Usage);
    std::fflush(stdout);

    Tw2000Device device;
    std::string pending;
    for (bool open = true; open;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (::poll(&in, 1, 20) > 0) {
            char chunk[256];
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            open = n > 0;
            pending.append(chunk, size_t(qMax<ssize_t>(n, 0)));
            for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
                const QByteArray line(pending.data(), qsizetype(nl));
                if (!line.trimmed().isEmpty() && !command(device, line))
                    std::printf("?\n%s\n", Usage);
            }
        }
        const QByteArray received = pty.received();
        if (!received.isEmpty())
            std::printf("<- %s\n", qPrintable(readable(received)));
        for (const QByteArray &chunk : device.Receive(received)) {
            pty.send(chunk);
            std::printf("-> %s\n", qPrintable(readable(chunk)));
            ::usleep(2000);
        }
        std::fflush(stdout);
    }
    if (!link.isEmpty())
        QFile::remove(link);
    return 0;
}
