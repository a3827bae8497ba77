// A TP3700 card terminal on a pseudo-terminal, answering the program's
// frames. Standard input puts cards in and arranges replies; the frames both
// ways and what is printed on the card are shown.
#include "PtyDevice.h"
#include "Tp3700Device.h"

#include <QFile>
#include <cstdio>
#include <iconv.h>
#include <poll.h>
#include <string>
#include <unistd.h>

using namespace kivotra::tools;

namespace {

const char Usage[] = "Commands:\n"
                     "  id NNNNN                   identify as this terminal next time (id 00001)\n"
                     "  blank                      put in a blank card (\"j\")\n"
                     "  card CUST DIGIT LINE SUM   put in an issued card (\"r\"): card 7 1 8 1500\n"
                     "  full CUST DIGIT LINE SUM   put in a card with no line left (\"g\")\n"
                     "  data r|g TEXT              report this card data as it is (a damaged card)\n"
                     "  error LETTER               report a terminal error (error d)\n"
                     "  status LETTER              report a status (status W completes a job)\n"
                     "  key TEXT                   a value keyed in on the terminal (\"q\")\n"
                     "  settings                   ask for the settings (\"s\")\n"
                     "  bcc 02|03|06               a \"q\" reply whose block check is this byte\n"
                     "  split on|off               send each reply in two pieces\n"
                     "  show                       the card in the slot and its print";

// Control bytes by name, the rest in hex unless printable ASCII.
QString readable(const QByteArray &bytes)
{
    static const char *const names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK"};
    QString text;
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u < std::size(names))
            text += QStringLiteral("<%1>").arg(QLatin1String(names[u]));
        else if (u < 0x20 || u >= 0x7f)
            text += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(b);
    }
    return text;
}

// A printed line as text: the terminal prints Johab.
QString fromJohab(const QByteArray &johab)
{
    iconv_t cd = iconv_open("UTF-8", "JOHAB");
    if (cd == iconv_t(-1))
        return readable(johab);
    QByteArray in = johab, out(johab.size() * 3 + 4, '\0');
    char *inPtr = in.data(), *outPtr = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1))
        return readable(johab);
    return QString::fromUtf8(out.constData(), out.size() - qsizetype(outLeft));
}

void show(const Tp3700Device &device)
{
    const auto &card = device.CardIn();
    if (!card) {
        std::printf("no card\n");
    } else if (card->blank) {
        std::printf("blank card\n");
    } else {
        std::printf("card type %c, issue %d, customer %07u, line %d, sum %u\n", card->type, card->issueDigit,
            card->customer, card->lineField - 4, card->sum);
        for (const QByteArray &line : card->printed)
            std::printf("  |%s|\n", qPrintable(fromJohab(line)));
    }
    std::printf("display |%s|, buzzer %d times\n", qPrintable(fromJohab(device.Lcd())), device.Buzzes());
}

Tp3700Device::Card cardOf(const QList<QByteArray> &words)
{
    Tp3700Device::Card card;
    card.customer = words[1].toUInt();
    card.issueDigit = words[2].toInt();
    card.lineField = words[3].toInt() + 4;
    card.sum = words[4].toUInt();
    return card;
}

// A "q" reply of two keyed characters, the second chosen for the check byte.
QList<QByteArray> replyWithCheck(Tp3700Device &device, char check)
{
    const char tuned = char(check ^ 0x02 ^ 'q' ^ 'A' ^ 0x03);
    return device.Keyed(QByteArray("A") + tuned);
}

// One input line: the pieces to send, or none with ok false when it is not a command.
QList<QByteArray> command(Tp3700Device &device, const QByteArray &line, bool &ok)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray &verb = words[0];
    const qsizetype n = words.size();
    ok = true;
    if (verb == "id" && n == 2)
        device.identity = words[1];
    else if (verb == "blank" && n == 1)
        return device.InsertBlank();
    else if (verb == "card" && n == 5)
        return device.InsertCard(cardOf(words));
    else if (verb == "full" && n == 5)
        return device.InsertFull(cardOf(words));
    else if (verb == "data" && n == 3 && (words[1] == "r" || words[1] == "g"))
        return device.ReportCardData(words[1][0], words[2]);
    else if (verb == "error" && n == 2)
        return device.Error(words[1][0]);
    else if (verb == "status" && n == 2)
        return device.Status(words[1][0]);
    else if (verb == "key" && n >= 2)
        return device.Keyed(line.simplified().mid(4));
    else if (verb == "settings" && n == 1)
        return device.AskSettings();
    else if (verb == "bcc" && n == 2)
        return replyWithCheck(device, char(words[1].toInt(nullptr, 16)));
    else if (verb == "split" && n == 2)
        device.SetSplitReplies(words[1] == "on");
    else if (verb == "show" && n == 1)
        show(device);
    else
        ok = false;
    return {};
}

void send(PtyDevice &pty, const QList<QByteArray> &pieces)
{
    for (const QByteArray &piece : pieces) {
        pty.send(piece);
        std::printf("-> %s\n", qPrintable(readable(piece)));
        std::fflush(stdout);
        if (pieces.size() > 1)
            ::usleep(50 * 1000); // the program reads the pieces apart
    }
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
    std::printf("TP3700 terminal on %s\n%s\n", qPrintable(link.isEmpty() ? pty.slavePath() : link), Usage);
    std::fflush(stdout);

    Tp3700Device device;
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
                if (line.trimmed().isEmpty())
                    continue;
                bool ok = false;
                send(pty, command(device, line, ok));
                if (!ok)
                    std::printf("?\n%s\n", Usage);
            }
        }
        const QByteArray received = pty.received();
        if (!received.isEmpty())
            std::printf("<- %s\n", qPrintable(readable(received)));
        send(pty, device.Receive(received));
        std::fflush(stdout);
    }
    if (!link.isEmpty())
        QFile::remove(link);
    return 0;
}
