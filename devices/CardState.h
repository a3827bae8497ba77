#pragma once

#include <QString>

namespace kivotra {

// The rewritable card in the terminal, as the main window keeps it between the
// read, the sale window and the follow-up. Only one terminal family is in use
// at a time, so the families share it; where each family is in handling the
// card (its operation and print step) is the family's own.
struct CardState {
    bool CardInTerminal = false;
    bool NewCard = false;   // blank: issued to the customer of the next sale
    QString CardNumber;     // the customer number on the stripe
    int CardIssueCount = 0; // the issue count on the stripe
    int CardRow = 0;        // the row of the next sale line
};

} // namespace kivotra
