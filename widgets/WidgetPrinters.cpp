/*
 * Asks Qt for the printer names afresh on each call.
 */
#include "widgets/WidgetPrinters.h"

#include <QPrinterInfo>

namespace kivotra {

QStringList InstalledPrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

} // namespace kivotra
