#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <optional>

namespace kivotra::tools {

class PtyDevice;

// A KB101S rewritable-card terminal as the program meets it on its serial
// line: it answers every frame it knows with STX, "P", the command's two
// digits, a status and ETX ("P1000" to "C10"), a wait for a card ("C14") with
// "P1402" while its slot is empty, "P6002" for a blank card and "P3000" and
// the stripe for a written one. It writes the stripe ("C40", 30 bytes),
// prints rows 00 to 25 ("C50", at most 52 bytes of text) and gives the card
// back ("C20"). A refused command is answered STX "N", its digits, an error
// code and ETX. The TW2000 reset the program sends at configuration, "C61"
// and "C70" get no answer.
class Kb101sDevice {
public:
    struct Card {
        QByteArray stripe;             // empty: blank
        QMap<int, QByteArray> printed; // by row: separator, two digits, text
    };

    std::optional<Card> slot;      // the card in the terminal
    std::optional<Card> givenBack; // the card it gave back last
    QByteArray failNext;           // an error code for the next command it would answer
    bool split = false;            // each reply goes out in two pieces, one per serve()
    QList<QByteArray> commands;    // every frame the program sent, STX to ETX

    void insertBlank() { slot = Card{}; }
    // A card written as "C40" writes it: "1", number, issue count, row, twenty "0".
    void insertCard(const QByteArray &number, int issueCount, int row);
    void insertStripe(const QByteArray &stripe) { slot = Card{stripe, {}}; }

    // Takes what the program wrote; queues the answers.
    void take(const QByteArray &fromProgram);
    // Queues bytes of the terminal's own (an unsolicited reply, noise).
    void queue(const QByteArray &bytes) { m_outbox << bytes; }
    // Takes what the program wrote on the line, then sends the next queued
    // piece and gives it (empty when none): call it every few milliseconds.
    QByteArray serve(PtyDevice &line);

    // The frame a reply is sent in: STX, text, ETX.
    static QByteArray Reply(const QByteArray &text);

private:
    QByteArray answer(const QByteArray &command);

    QByteArray m_frame; // the frame being received, from its STX
    QList<QByteArray> m_outbox;
};

} // namespace kivotra::tools
