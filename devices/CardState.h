#pragma once

#include <QString>

namespace kivotra {

// The rewritable card in the terminal, as the main window keeps it between the
// read, the sale window and the follow-up. Only one terminal family is in use
// at a time, so the families share it; what each value means while a card is
// handled is the family's own (its operation and print step numbers differ).
struct CardState {
    bool CardInTerminal = false;
    bool NewCard = false; // blank: issued to the customer of the next sale
    QString CardNumber; // the customer number on the stripe
    int CardIssueCount = 0; // the issue count on the stripe
    int CardRow = 0; // the row of the next sale line
    int TerminalOperation = 0;
    int PrintStep = 0;
};

} // namespace kivotra
