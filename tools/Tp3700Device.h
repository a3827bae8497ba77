#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace kivotra::tools {

// A TP3700 card terminal as the program sees it on its serial line: it
// identifies itself when asked, reports cards put in, issues and prints the
// cards it is told to, and reports each job's completion. It holds no port:
// what the program wrote goes in through Receive, and every call returns the
// pieces to send back, in order (more than one when replies are split).
class Tp3700Device {
public:
    // The card in the slot. A blank card has no data yet.
    struct Card {
        bool blank = false;
        char type = '1'; // '1' normal, '3' mark card, anything else a foreign card
        int issueDigit = 0;
        quint32 customer = 0;
        int lineField = 10; // the card record's line plus 4
        quint32 sum = 0;
        QList<QByteArray> printed; // every line printed on it, as sent (Johab)
    };

    // The terminal's identification, sent for "O".
    QByteArray identity = "00001";

    // Puts a card in and reports it: "j" for a blank card, "r" for an issued
    // one, "g" for a card with no line left.
    QList<QByteArray> InsertBlank();
    QList<QByteArray> InsertCard(const Card &card);
    QList<QByteArray> InsertFull(const Card &card);
    // Reports card data as it is, whatever it holds ("r" or "g").
    QList<QByteArray> ReportCardData(char kind, const QByteArray &data);
    // Error and status replies, a value keyed in, a request for settings.
    QList<QByteArray> Error(char letter) { return Reply('e', QByteArray(1, letter)); }
    QList<QByteArray> Status(char letter) { return Reply('o', QByteArray(1, letter)); }
    QList<QByteArray> Keyed(const QByteArray &text) { return Reply('q', text); }
    QList<QByteArray> AskSettings() { return Reply('s', {}); }
    // Any reply frame: STX, letter, data, ETX and the block check.
    QList<QByteArray> Reply(char letter, const QByteArray &data);

    // What the program wrote: every complete frame is answered as the
    // terminal does.
    QList<QByteArray> Receive(const QByteArray &bytes);

    // Replies go out in two pieces: all but the last two bytes, then those.
    void SetSplitReplies(bool split) { m_split = split; }

    // The frames the program wrote, each whole; the acknowledgements apart.
    const QList<QByteArray> &Frames() const { return m_frames; }
    int Acks() const { return m_acks; }
    const std::optional<Card> &CardIn() const { return m_card; }
    // The card last given back by "X".
    const std::optional<Card> &Ejected() const { return m_ejected; }
    const QByteArray &Lcd() const { return m_lcd; }
    int Buzzes() const { return m_buzzes; }

    // The card data of a reply: 24 characters (7-digit customer numbers).
    static QByteArray CardData(const Card &card);
    static QByteArray Frame(char letter, const QByteArray &data);

private:
    QList<QByteArray> Answer(const QByteArray &frame);

    QByteArray m_pending;
    QList<QByteArray> m_frames;
    int m_acks = 0;
    std::optional<Card> m_card;
    std::optional<Card> m_ejected;
    QByteArray m_lcd;
    int m_buzzes = 0;
    bool m_split = false;
};

} // namespace kivotra::tools
