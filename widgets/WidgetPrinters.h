#pragma once

#include <QStringList>

namespace kivotra {

// The names of the printers installed on this computer, in the system's
// order. The receipt printer is kept as a position in this list.
QStringList InstalledPrinterNames();

} // namespace kivotra
