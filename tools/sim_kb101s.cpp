// A KB101S rewritable-card terminal on a pseudo-terminal, driven by hand:
// it answers the program's frames by itself; the commands below put cards in
// its slot and make it misbehave. Every frame is printed both ways.
#include "Kb101sDevice.h"
#include "PtyDevice.h"
#include "SimulatorMain.h"
#include "devices/TerminalFrames.h"

#include <cstdio>
#include <utility>

using namespace kivotra;
using namespace kivotra::tools;

namespace {

const char Usage[] = "Commands:\n"
                     "  blank                    insert a blank card\n"
                     "  card NUMBER ISSUE ROW    insert a written card (card 00001 1 5)\n"
                     "  stripe TEXT              insert a card with this stripe as it is\n"
                     "  remove                   take the card out of the slot\n"
                     "  again                    put the card given back in again\n"
                     "  error CODE               answer the next command with this error (error 23)\n"
                     "  split on|off             send each reply in two pieces\n"
                     "  ready                    send STX P6100 ETX\n"
                     "  raw HEX                  send these bytes (raw 02 50 36 31 30 30 03)\n"
                     "  show                     the card in the slot and the one given back";

// An empty optional means there is no card at all, while a card with an empty stripe is a blank
// one; the two print differently.
void printCard(const char *where, const std::optional<Kb101sDevice::Card> &card)
{
    if (!card) {
        std::printf("%s: none\n", where);
        return;
    }
    std::printf("%s: stripe \"%s\"\n", where, card->stripe.isEmpty() ? "(blank)" : card->stripe.constData());
    for (auto row = card->printed.cbegin(); row != card->printed.cend(); ++row)
        std::printf("  row %02d: %s\n", row.key(), qPrintable(FrameLogText(row.value())));
}

// One line of the hand's commands; false when it is not one.
bool command(Kb101sDevice &device, const QByteArray &line)
{
    // simplified() trims the line and collapses runs of spaces, so no word is empty except on a
    // blank line, which matches no verb and gives false. Each branch checks the word count before
    // it indexes the list.
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray &verb = words.value(0);
    if (verb == "blank" && words.size() == 1) {
        device.insertBlank();
    } else if (verb == "card" && words.size() == 4) {
        // toInt() gives 0 for text that is not a number, so a mistyped issue or row still inserts
        // a card.
        device.insertCard(words[1], words[2].toInt(), words[3].toInt());
    } else if (verb == "stripe" && words.size() == 2) {
        device.insertStripe(words[1]);
    } else if (verb == "remove" && words.size() == 1) {
        device.slot.reset();
    } else if (verb == "again" && words.size() == 1 && device.givenBack) {
        // The exchange moves the card into the slot and empties givenBack, so one card is never in
        // both places and a second "again" is refused. Without the givenBack test in the
        // condition, "again" would clear the slot.
        device.slot = std::exchange(device.givenBack, std::nullopt);
    } else if (verb == "error" && words.size() == 2) {
        device.failNext = words[1];
    } else if (verb == "split" && words.size() == 2) {
        // Any word other than "on" turns splitting off.
        device.split = words[1] == "on";
    } else if (verb == "ready" && words.size() == 1) {
        device.queue(Kb101sDevice::Reply("P6100"));
    } else if (verb == "raw" && words.size() > 1) {
        // After simplified(), "raw " is exactly four characters, so mid(4) leaves the hex digits.
        // fromHex() skips the spaces between them: "raw 02 50" queues the two bytes 02 and 50.
        // They go out as typed, with no frame built around them.
        device.queue(QByteArray::fromHex(line.simplified().mid(4)));
    } else if (verb == "show" && words.size() == 1) {
        printCard("slot", device.slot);
        printCard("given back", device.givenBack);
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Kb101sDevice device;
    // Both callbacks capture the locals by reference, so this count lasts between calls. With 3
    // frames printed and 5 in device.commands, the next call prints the ones at index 3 and 4.
    qsizetype shown = 0; // frames of the program already printed
    return RunSimulator(argc, argv,
                        {"KB101S terminal", Usage,
                         [&](PtyDevice &, const QByteArray &line) { return command(device, line); },
                         [&](PtyDevice &pty) {
                             // serve() runs before the loop so that frames it has just taken in
                             // are printed in this same call, ahead of the reply they caused.
                             const QByteArray sent = device.serve(pty);
                             for (; shown < device.commands.size(); ++shown)
                                 std::printf("<- %s\n", qPrintable(FrameLogText(device.commands[shown])));
                             if (!sent.isEmpty())
                                 std::printf("-> %s\n", qPrintable(FrameLogText(sent)));
                         }});
}
