// A serial card-number reader on a pseudo-terminal: each input line is a
// swiped card, sent with CR. A line ending in a backslash is sent without
// the CR (the start of a card in pieces).
#include "DeviceMessages.h"
#include "PtyDevice.h"
#include "SimulatorMain.h"

using namespace kivotra::tools;

int main(int argc, char **argv)
{
    return RunSimulator(argc, argv,
                        {"card reader",
                         "Type a card's data and Enter to swipe it; end a line with \\ to send it without CR.",
                         [](PtyDevice &pty, const QByteArray &line) {
                             SendPieces(pty, {line.endsWith('\\') ? line.chopped(1) : CardReaderLine(line)});
                             return true;
                         },
                         {}});
}
