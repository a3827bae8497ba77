// A TW2000/ZP2000 rewritable-card terminal on a pseudo-terminal, answering
// the program's frames. Standard input puts cards in and out and arranges
// faults; the frames both ways and the card's print are shown.
#include "PtyDevice.h"
#include "SimulatorMain.h"
#include "Tw2000Device.h"
#include "devices/TerminalFrames.h"

#include <cstdio>

using namespace kivotra;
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

void show(const Tw2000Device &device)
{
    // Taking the card out only clears the device's card-in flag, so after "out" this still shows
    // the stripe and rows of the card that "again" would put back.
    std::printf("card %s, stripe \"%s\"\n", device.CardIn() ? "in" : "out", device.Stripe().constData());
    // QMap iterates in key order, so rows come out by row number whatever order they were printed
    // in.
    for (auto [row, line] : device.Printed().asKeyValueRange())
        std::printf("  %02d %s\n", row, qPrintable(FrameLogText(line)));
}

// One input line; false when it is not a command.
bool command(Tw2000Device &device, const QByteArray &line)
{
    // A blank line still gives one empty word, so words[0] exists; it matches no verb and is
    // refused at the end of the chain. "card 00001 01 05" joins its words behind a "1" into the
    // stripe 1000010105. Nothing is padded, so leading zeros must be typed.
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
    // Each accepted command ends here, so the card's state is printed after every change. "show"
    // changes nothing and just gets past the last test.
    show(device);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The device outlives each callback, so a fault set by "error" or "bcc" waits in it for the
    // program's next command or reply, and a frame that arrives in parts can be completed by a
    // later Receive().
    Tw2000Device device;
    return RunSimulator(argc, argv,
                        {"TW2000 terminal", Usage,
                         [&](PtyDevice &, const QByteArray &line) { return command(device, line); },
                         [&](PtyDevice &pty) { SendPieces(pty, device.Receive(ShowReceived(pty))); }});
}
