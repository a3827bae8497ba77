/*
 * Models the terminal's two-step exchange: a complete frame is acknowledged at once, Execute
 * carries it out and leaves the result in m_pending, and the program fetches that result with an
 * ENQ. Receive keeps its place in a frame in m_frame, m_inFrame and m_etxSeen, so a frame may
 * arrive over several calls. Card state changes when the command is executed, not when its result
 * is fetched.
 */
#include "Tw2000Device.h"

#include <algorithm>

namespace kivotra::tools {

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ENQ = 0x05;
constexpr char ACK = 0x06;

char xorOf(const QByteArray &bytes)
{
    char check = 0;
    for (const char b : bytes)
        check ^= b;
    return check;
}

bool isDigits(const QByteArray &bytes)
{
    return !bytes.isEmpty()
        && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The highest row of the printable surface.
constexpr int LastRow = 26;

} // namespace

void Tw2000Device::InsertBlank()
{
    InsertCard({});
}

void Tw2000Device::InsertCard(const QByteArray &stripe)
{
    // An empty stripe stands for a blank card. The old card's print is cleared here, not when it
    // leaves, so it can still be looked at after ejection.
    m_stripe = stripe;
    m_printed.clear();
    m_cardIn = true;
}

QList<QByteArray> Tw2000Device::Receive(const QByteArray &bytes)
{
    QList<QByteArray> out;
    for (const char b : bytes) {
        // The byte after the ETX is the check whatever its value, so this test must come first: a
        // check equal to STX would otherwise start a new frame.
        if (m_etxSeen) {
            m_etxSeen = false;
            m_inFrame = false;
            const QByteArray body = m_frame.mid(1);
            // The ETX is part of the checked bytes but not of the command, hence the two copies.
            const QByteArray command = body.chopped(1);
            m_commands << command;
            Send(QByteArray(1, ACK), out);
            // The ACK goes out even when the check is wrong; that error appears only in the
            // result.
            Execute(command, xorOf(body) == b);
        } else if (b == STX) {
            m_frame = QByteArray(1, STX);
            m_inFrame = true;
        } else if (m_inFrame) {
            m_frame += b;
            m_etxSeen = b == ETX;
        } else if (b == ENQ && !m_pending.isEmpty()) {
            // The exchange empties m_pending, so a second ENQ gets nothing until another command
            // has run.
            Send(std::exchange(m_pending, {}), out);
        }
    }
    return out;
}

void Tw2000Device::Send(const QByteArray &bytes, QList<QByteArray> &out) const
{
    if (!m_split) {
        out << bytes;
        return;
    }
    for (const char b : bytes)
        out << QByteArray(1, b);
}

void Tw2000Device::Execute(const QByteArray &frameText, bool checkOk)
{
    const QByteArray command = frameText.left(3);
    const QByteArray digits = command.mid(1);
    const QByteArray params = frameText.mid(3);
    const auto fail = [&](const QByteArray &code) { m_pending = Reply('N', digits, code); };
    const auto ok = [&](const QByteArray &data = {}) { m_pending = Reply('P', digits, "00", data); };

    if (!checkOk)
        return fail("13"); // LRC
    // A frame with a bad check has already returned, so it leaves the prepared error for the next
    // one.
    if (m_failNext)
        return fail(*std::exchange(m_failNext, std::nullopt));
    if (command == "C00") { // reset, and out with the card
        m_cardIn = false;
        return ok();
    }
    if (command == "C20" || command == "C21")
        return ok();
    if (command != "C30" && command != "C61" && command != "C70" && command != "C90" && command != "C91")
        return fail("01");
    // The commands from here on need a card; the reset and "C20" and "C21" were answered without
    // one.
    if (!m_cardIn)
        return fail("04");
    if (command == "C30") {
        m_cardIn = false;
        return ok();
    }
    if (command == "C61")
        return ok(m_stripe);
    if (command == "C70") {
        // Ten bytes, the first '1' and the last four digits; bytes 1 to 5 may be anything.
        if (params.size() != 10 || params[0] != '1' || !isDigits(params.mid(6)))
            return fail("03");
        m_stripe = params;
        return ok();
    }
    // C90, C91: a row and its line.
    const QByteArray row = params.left(2);
    if (!isDigits(row))
        return fail("33");
    if (row.toInt() > LastRow)
        return fail("31");
    m_printed[row.toInt()] = params.mid(2);
    if (command == "C91")
        m_cardIn = false; // the sale line printed, the card comes out
    ok();
}

QByteArray Tw2000Device::Reply(char letter, const QByteArray &command, const QByteArray &code,
                               const QByteArray &data)
{
    QByteArray body = letter + command + code + data;
    // The wanted check applies to one reply and is used up here.
    if (const auto wanted = std::exchange(m_replyCheck, std::nullopt)) {
        // Two printable bytes whose XOR brings the check to the wanted byte.
        const char needed = char(xorOf(body + ETX) ^ *wanted);
        // If needed is 0x01, a = 0x21 gives b = 0x20, which is out of range, and a = 0x22 gives
        // 0x23, which fits. A needed byte with the top bit set has no printable pair, so nothing
        // is added and the check stays as it falls.
        for (int a = 0x21; a < 0x7f; ++a) {
            const int b = a ^ static_cast<unsigned char>(needed);
            if (b >= 0x21 && b < 0x7f) {
                body += char(a);
                body += char(b);
                break;
            }
        }
    }
    body += ETX;
    // The check covers the body and the ETX but not the STX, as Receive reckons it for commands.
    return STX + body + xorOf(body);
}

} // namespace kivotra::tools
