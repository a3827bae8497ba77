#pragma once

#include "sales/SaleEntry.h"

#include <optional>

namespace kivotra {

// A family of rewritable-card terminals as the main window drives it:
// TW2000/ZP2000 and KB101S on the main window's ports ApdComPort1 and
// ApdComPort3, the TP3700 through a driver with a port of its own. Each family
// implements this; MainWindowDevices dispatches to the configured one.
class CardTerminal {
public:
    virtual ~CardTerminal() = default;

    // The configuration chose this terminal, at every activation of the main
    // window. TW2000/ZP2000 and KB101S find their port open and go back to
    // idle with their start frame; the TP3700 runs its open sequence on this
    // port number. A terminal writing or printing a card, or giving one back,
    // is left alone: the activation may come in the middle of it.
    virtual void Start(int portNumber) = 0;
    // The main window's "읽기" and "배출" buttons.
    virtual void ReadButton() = 0;
    virtual void EjectButton() = 0;
    // After the sale window has closed, with the sale it stored (none when it
    // was cancelled): write the card and print that sale, or give it back.
    // The main window's activation starts the terminal as the sale window
    // closes, before this; a window system may deliver it only afterwards.
    // So a terminal with a card first sends its start unless that was the
    // last thing it sent, and the late activation then finds it busy.
    virtual void SaleFollowUp(const std::optional<SaleResult> &sale) = 0;
};

} // namespace kivotra
