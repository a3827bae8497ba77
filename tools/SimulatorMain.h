#pragma once

#include <QByteArray>
#include <functional>

namespace kivotra::tools {

// The hand-driven simulator: makes a pseudo-terminal pair, prints the path the
// program is to open (and links it to --link PATH when given, so Kivotra.ini
// can name a fixed path), then turns each line read from standard input into
// bytes with encode and sends them. Whatever the program writes back is
// printed in hex. Ends at the end of the input.
int RunSimulator(int argc, char **argv, const char *device, const char *usage,
    const std::function<QByteArray(const QByteArray &line)> &encode);

} // namespace kivotra::tools
