#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace kivotra::tools {

class PtyDevice;

// A device as the hand-driven simulator runs it.
struct SimulatedDevice {
    const char *name;  // "card reader"
    const char *usage; // the commands, shown at the start and after a line it did not take
    // One line typed by the operator; false when it is not a command.
    std::function<bool(PtyDevice &line, const QByteArray &typed)> command;
    // Called every few milliseconds: the device takes what the program wrote
    // and answers it. Without it, what the program writes is only shown.
    std::function<void(PtyDevice &line)> serve;
};

// The hand-driven simulator: makes a pseudo-terminal pair, prints the path the
// program is to open (and links it to --link PATH when given, so Kivotra.ini
// can name a fixed path), then passes each line read from standard input to
// the device and lets it serve the line. Ends at the end of the input.
int RunSimulator(int argc, char **argv, const SimulatedDevice &device);

// Sends the pieces to the program a moment apart, so that it reads them
// apart, and prints each. Bytes are printed as the program's communication log
// shows them: control bytes by name (<STX>), the rest as code page 949 text.
void SendPieces(PtyDevice &line, const QList<QByteArray> &pieces);
// Prints what the program wrote, when it wrote anything; returns it.
QByteArray ShowReceived(PtyDevice &line);

} // namespace kivotra::tools
