/*
 * Models the terminal as a state machine without a port: Receive gathers bytes into frames, Answer
 * changes the card, display or counters, and the pieces to send are returned to the caller. Each
 * reply passes through Reply, which adds the framing and applies the split setting. The Insert
 * calls fill the same slot that the program's commands later print on or empty.
 */
#include "Tp3700Device.h"

namespace kivotra::tools {

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06;
constexpr int LineBytes = 50;

QByteArray digits(quint64 value, int width)
{
    // Pads but does not cut: a value with more digits than width comes out longer.
    return QByteArray::number(value).rightJustified(width, '0');
}

} // namespace

QByteArray Tp3700Device::Frame(char letter, const QByteArray &data)
{
    QByteArray frame = STX + QByteArray(1, letter) + data + ETX;
    char check = 0;
    // The check covers the STX and the ETX as well as what lies between them.
    for (const char b : frame)
        check ^= b;
    return frame + check;
}

QByteArray Tp3700Device::CardData(const Card &card)
{
    // The fields are 1 + 1 + 5 + 7 + 2 + 8 = 24 characters. Type '1', issue digit 12, customer 42,
    // line field 10 and sum 1500 give "12", "00000", "0000042", "10", "00001500".
    return QByteArray(1, card.type) + QByteArray::number(card.issueDigit % 10) + "00000" + digits(card.customer, 7)
        + digits(quint64(qMax(card.lineField, 0)), 2) + digits(card.sum, 8);
}

QList<QByteArray> Tp3700Device::Reply(char letter, const QByteArray &data)
{
    const QByteArray frame = Frame(letter, data);
    if (!m_split)
        return {frame};
    // The last two bytes are the ETX and the check, so the first piece ends without the frame's
    // end.
    return {frame.chopped(2), frame.right(2)};
}

QList<QByteArray> Tp3700Device::InsertBlank()
{
    m_card = Card{};
    m_card->blank = true;
    return Reply('j', {});
}

QList<QByteArray> Tp3700Device::InsertCard(const Card &card)
{
    m_card = card;
    return ReportCardData('r', CardData(card));
}

QList<QByteArray> Tp3700Device::InsertFull(const Card &card)
{
    m_card = card;
    return ReportCardData('g', CardData(card));
}

QList<QByteArray> Tp3700Device::ReportCardData(char kind, const QByteArray &data)
{
    // A report implies a card, so an empty slot gets a default one; a card already there stays as
    // it is, whatever data says.
    if (!m_card)
        m_card = Card{};
    return Reply(kind, data);
}

QList<QByteArray> Tp3700Device::Receive(const QByteArray &bytes)
{
    QList<QByteArray> replies;
    for (const char b : bytes) {
        // An ACK counts only between frames; inside one, the same value is data or the check byte.
        if (m_pending.isEmpty() && b == ACK) {
            ++m_acks;
            continue;
        }
        if (m_pending.isEmpty() && b != STX)
            continue; // not from the program's framing
        m_pending += b;
        // Nothing the program sends holds an ETX but the frame's own.
        if (m_pending.size() >= 3 && m_pending[m_pending.size() - 2] == ETX) {
            m_frames << m_pending;
            // m_pending is emptied as the frame is handed over, so the next byte starts a new one.
            replies << Answer(std::exchange(m_pending, {}));
        }
    }
    return replies;
}

QList<QByteArray> Tp3700Device::Answer(const QByteArray &frame)
{
    // The shortest frame with a letter has four bytes: STX, letter, ETX, check. A three-byte frame
    // gets letter 0 and falls to the default error.
    const char letter = frame.size() > 3 ? frame[1] : 0;
    const QByteArray params = frame.mid(2, frame.size() - 4);
    switch (letter) {
    case 'O': return Reply('i', identity);
    // With no card in the slot, this clears m_ejected too.
    case 'X': m_ejected = std::exchange(m_card, std::nullopt); return {};
    case 'F': ++m_buzzes; return {};
    case 'C': m_lcd = params; return {};
    case 'I': {
        // "1", issue digit, download id (3), customer (7), "06", sum (8), six lines.
        if (!m_card)
            return Error('m');
        // 22 + 6 * 50 = 322 bytes; any other length is refused before the card is touched.
        if (params.size() != 22 + 6 * LineBytes)
            return Error('k');
        // A fresh Card drops the old print and the blank mark, and starts with lineField 10.
        Card card;
        card.issueDigit = params.mid(1, 1).toInt();
        card.customer = params.mid(5, 7).toUInt();
        card.sum = params.mid(14, 8).toUInt();
        for (int i = 0; i < 6; ++i)
            card.printed << params.mid(22 + i * LineBytes, LineBytes);
        m_card = card;
        return Status('W');
    }
    case 'P': {
        // Line (2), sum (8), one line of text.
        if (!m_card)
            return Error('m');
        if (m_card->blank || params.size() != 10 + LineBytes)
            return Error('l');
        // Line "06" is stored as 10, the form in which CardData sends it.
        m_card->lineField = params.left(2).toInt() + 4;
        m_card->sum = params.mid(2, 8).toUInt();
        m_card->printed << params.mid(10);
        return Status('W');
    }
    default: return Error('i');
    }
}

} // namespace kivotra::tools
