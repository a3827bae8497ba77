// A caller-ID box on a pseudo-terminal: each input line is the number of an
// incoming call, sent as the box's message.
#include "DeviceMessages.h"
#include "PtyDevice.h"
#include "SimulatorMain.h"

#include <QDateTime>

using namespace kivotra::tools;

int main(int argc, char **argv)
{
    return RunSimulator(argc, argv,
                        {"caller-ID box",
                         "Type a caller's number and Enter to ring.",
                         [](PtyDevice &pty, const QByteArray &line) {
                             SendPieces(pty, {CallerIdMessage(line, QDateTime::currentDateTime())});
                             return true;
                         },
                         {}});
}
