/*
 * Plays the card terminal in memory: take() cuts the program's bytes into frames, answer() changes
 * the slot and words the reply, and replies wait in m_outbox until serve() sends them, one piece
 * per call. Tests steer it through the public fields, which answer() reads at the moment a frame
 * is complete, so a card or an error code must be set before the command arrives.
 */
#include "Kb101sDevice.h"

#include "PtyDevice.h"

#include <utility>

namespace kivotra::tools {

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr int LastRow = 25;
constexpr int MaxPrintText = 52;
constexpr int StripeLength = 30;

QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

} // namespace

QByteArray Kb101sDevice::Reply(const QByteArray &text)
{
    return STX + text + ETX;
}

void Kb101sDevice::insertCard(const QByteArray &number, int issueCount, int row)
{
    // With a five-byte number this makes 1 + 5 + 2 + 2 + 20 = 30 bytes, the StripeLength that
    // "C40" demands; the length is not checked here.
    insertStripe("1" + number + twoDigits(issueCount) + twoDigits(row) + QByteArray(20, '0'));
}

void Kb101sDevice::take(const QByteArray &fromProgram)
{
    for (const char b : fromProgram) {
        if (b == STX) {
            // An STX starts afresh even inside a frame, so a frame cut short is dropped without an
            // answer.
            m_frame = QByteArray(1, b);
        } else if (!m_frame.isEmpty()) {
            m_frame += b;
            if (b == ETX) {
                commands << m_frame;
                const QByteArray reply = answer(m_frame.mid(1, m_frame.size() - 2));
                m_frame.clear();
                if (reply.isEmpty())
                    continue;
                // "P2000" in its frame is 7 bytes and goes out as 3 and 4.
                if (split)
                    m_outbox << reply.left(reply.size() / 2) << reply.mid(reply.size() / 2);
                else
                    m_outbox << reply;
            }
        } // bytes outside a frame (the reset's block check) mean nothing here
    }
}

QByteArray Kb101sDevice::serve(PtyDevice &line)
{
    take(line.received());
    if (m_outbox.isEmpty())
        return {};
    const QByteArray piece = m_outbox.takeFirst();
    line.send(piece);
    return piece;
}

QByteArray Kb101sDevice::answer(const QByteArray &command)
{
    const QByteArray name = command.left(3);
    // Handled before failNext, so these silent commands do not use up a prepared error.
    if (name == "C00" || name == "C61" || name == "C70")
        return {};
    const QByteArray digits = command.mid(1, 2);
    const auto refused = [&](const QByteArray &code) { return Reply("N" + digits + code); };
    if (!failNext.isEmpty())
        return refused(std::exchange(failNext, {}));

    const QByteArray params = command.mid(3);
    if (name == "C14") {
        if (!slot)
            return Reply("P1402");
        return slot->stripe.isEmpty() ? Reply("P6002") : Reply("P3000" + slot->stripe);
    }
    if (name == "C20") {
        // The exchange empties the slot as well; with no card in it, givenBack keeps the earlier
        // card and the answer is the same.
        if (slot)
            givenBack = std::exchange(slot, std::nullopt);
        return Reply("P2000");
    }
    if (name != "C10" && name != "C40" && name != "C50")
        return refused("01");
    if (!slot)
        return refused("03");
    if (name == "C40") {
        if (params.size() != StripeLength)
            return refused("15");
        slot->stripe = params;
    } else if (name == "C50") {
        bool isRow = false;
        const int row = params.left(2).toInt(&isRow);
        if (!isRow || row < 0 || row > LastRow)
            return refused("21");
        // Five bytes precede the text: two for the row, then the separator and two digits. So
        // params may hold at most 57 bytes.
        if (params.size() - 5 > MaxPrintText)
            return refused("20");
        slot->printed[row] = params.mid(2);
    }
    return Reply("P" + digits + "00");
}

} // namespace kivotra::tools
