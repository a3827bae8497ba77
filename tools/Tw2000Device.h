#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <optional>

namespace kivotra::tools {

// A TW2000/ZP2000 rewritable-card terminal as the program sees it on its
// serial line. Every command frame is acknowledged with ACK; the reply frame
// (STX, "P" or "N", the command's two digits, a two-digit code, data, ETX,
// block check) is sent when the program asks with ENQ. The card's stripe and
// printed rows are kept so a test can look at the card afterwards and put it
// back in. Written from the protocol alone, sharing no code with the program,
// so that it checks what the program sends.
class Tw2000Device {
public:
    // The card in the slot. Its DSR line is on while a card is in.
    void InsertBlank();
    // A card whose stripe holds these bytes ("1", number, issue count, row).
    void InsertCard(const QByteArray &stripe);
    // The same card again, as it came out.
    void Reinsert() { m_cardIn = true; }
    void RemoveCard() { m_cardIn = false; }
    bool CardIn() const { return m_cardIn; }

    QByteArray Stripe() const { return m_stripe; }
    // Printed rows by number: the bytes after the row number.
    const QMap<int, QByteArray> &Printed() const { return m_printed; }
    // Every command received, as its text between STX and ETX.
    const QList<QByteArray> &Commands() const { return m_commands; }

    // The next command is answered "N" with this code.
    void FailNext(const QByteArray &code) { m_failNext = code; }
    // The next reply frame is padded so its block check is this byte.
    void CheckNextReply(char bcc) { m_replyCheck = bcc; }
    // Replies go out one byte per chunk.
    void SetSplitReplies(bool split) { m_split = split; }

    // Takes bytes the program wrote; gives what the terminal sends back, in
    // the chunks it sends them (the transport sends each with a pause).
    QList<QByteArray> Receive(const QByteArray &bytes);

private:
    void Execute(const QByteArray &command, bool checkOk);
    QByteArray Reply(char letter, const QByteArray &command, const QByteArray &code, const QByteArray &data = {});
    void Send(const QByteArray &bytes, QList<QByteArray> &out) const;

    bool m_cardIn = false;
    QByteArray m_stripe;
    QMap<int, QByteArray> m_printed;
    QList<QByteArray> m_commands;
    std::optional<QByteArray> m_failNext;
    std::optional<char> m_replyCheck;
    bool m_split = false;

    QByteArray m_frame; // the command being received
    bool m_inFrame = false;
    bool m_etxSeen = false;
    QByteArray m_pending; // the reply ENQ fetches
};

} // namespace kivotra::tools
