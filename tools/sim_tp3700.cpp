// A TP3700 card terminal on a pseudo-terminal, answering the program's
// frames. Standard input puts cards in and arranges replies; the frames both
// ways and what is printed on the card are shown.
#include "PtyDevice.h"
#include "SimulatorMain.h"
#include "Tp3700Device.h"
#include "devices/TerminalFrames.h"

#include <cstdio>
#include <iconv.h>

using namespace kivotra;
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

// A printed line as text: the terminal prints Johab.
QString fromJohab(const QByteArray &johab)
{
    // An iconv without Johab returns -1 here; the line is then shown in the form used for frames,
    // so the simulator still works.
    iconv_t cd = iconv_open("UTF-8", "JOHAB");
    if (cd == iconv_t(-1))
        return FrameLogText(johab);
    // iconv() wants a writable input pointer, hence the copy. Three output bytes for each input
    // byte are enough, since a two-byte Johab syllable becomes three bytes of UTF-8 and a single
    // byte at most three.
    QByteArray in = johab, out(johab.size() * 3 + 4, '\0');
    char *inPtr = in.data(), *outPtr = out.data();
    size_t inLeft = size_t(in.size()), outLeft = size_t(out.size());
    // The call moves the pointers and lowers the two counts, so outLeft ends as the unused space.
    // Five syllables are 10 bytes in and give a buffer of 34; 15 are written, 19 remain, and 34 -
    // 19 is the length returned below.
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Closed before the result is checked, so the failure path releases the descriptor too.
    iconv_close(cd);
    // One invalid or cut-off character fails the whole line, and the part already converted is
    // dropped in favour of the raw form.
    if (rc == size_t(-1))
        return FrameLogText(johab);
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
        // The 4 taken off here is the one cardOf() adds, so the line shown is the line typed.
        std::printf("card type %c, issue %d, customer %07u, line %d, sum %u\n", card->type, card->issueDigit,
                    card->customer, card->lineField - 4, card->sum);
        for (const QByteArray &line : card->printed)
            std::printf("  |%s|\n", qPrintable(fromJohab(line)));
    }
    std::printf("display |%s|, buzzer %d times\n", qPrintable(fromJohab(device.Lcd())), device.Buzzes());
}

// The caller must have checked for five words. "card 7 1 8 1500" gives customer 7, digit 1,
// lineField 12 and sum 1500; a word that is not a number becomes 0. Members not set here keep the
// defaults of Card.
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
    // XOR undoes itself, so XORing the wanted check with the other bytes of the frame leaves the
    // one byte that completes it. The fixed bytes 02, 71, 41 and 03 combine to 31, so a check of
    // 03 needs 32, the character "2". This depends on Keyed() framing the text as STX, "q", text,
    // ETX with a check over all of them.
    const char tuned = char(check ^ 0x02 ^ 'q' ^ 'A' ^ 0x03);
    return device.Keyed(QByteArray("A") + tuned);
}

// One input line: the pieces to send, or none with ok false when it is not a command.
QList<QByteArray> command(Tp3700Device &device, const QByteArray &line, bool &ok)
{
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray &verb = words[0];
    // As no word is empty once there are two or more, n == 2 also makes words[1][0] valid. "key"
    // accepts more words because its text may contain spaces.
    const qsizetype n = words.size();
    // Set before the chain so that the branches which return early report success; only the last
    // else clears it.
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
    // "id", "split" and "show" end here with nothing to send, just as an unknown line does, which
    // is why ok is needed beside the list.
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    // One device serves both callbacks, so what is typed on standard input changes how the
    // program's later frames are answered.
    Tp3700Device device;
    return RunSimulator(argc, argv,
                        {"TP3700 terminal", Usage,
                         [&](PtyDevice &pty, const QByteArray &line) {
                             bool ok = false;
                             // command() sets ok, so it has to run before the return reads it.
                             SendPieces(pty, command(device, line, ok));
                             return ok;
                         },
                         [&](PtyDevice &pty) { SendPieces(pty, device.Receive(ShowReceived(pty))); }});
}
