#include "devices/CallerIdProtocol.h"

#include "text/Cp949.h"
#include "text/PhoneNumbers.h"

namespace kivotra {

namespace {

constexpr QByteArrayView EndMark("End\r\n");
constexpr QByteArrayView NumberMark("Number:");
constexpr QByteArrayView LineEnd("\r\n");
// International numbers have at most 15 digits; room for separators.
constexpr int LongestNumber = 32;

QString numberIn(QByteArrayView message)
{
    const qsizetype at = message.indexOf(NumberMark);
    if (at < 0)
        return {};
    const QByteArrayView rest = message.sliced(at + NumberMark.size());
    const qsizetype end = rest.indexOf(LineEnd);
    // Without a CR LF after the mark the number may be cut short, so none is given.
    return end < 0 ? QString() : fromCp949(rest.first(end).toByteArray());
}

} // namespace

QList<CallerIdProtocol::Message> CallerIdProtocol::receive(QByteArrayView bytes)
{
    QList<Message> messages;
    m_buffer.append(bytes);
    qsizetype from = 0;
    // The search covers the kept bytes too: "En" from one call and "d\r\n" from the next still
    // form the mark.
    for (qsizetype end; (end = m_buffer.indexOf(EndMark, from)) >= 0; from = end + EndMark.size()) {
        QByteArrayView message = QByteArrayView(m_buffer).sliced(from, end + EndMark.size() - from);
        if (message.size() > Capacity)
            message = message.last(Capacity);
        messages.append({fromCp949(message.toByteArray()), numberIn(message)});
    }
    m_buffer.remove(0, from);
    // Trimming waits until the complete messages are out, so it drops only the oldest bytes of an
    // unfinished one.
    if (m_buffer.size() > Capacity)
        m_buffer.remove(0, m_buffer.size() - Capacity);
    return messages;
}

QString CallerNumber(const QString &received)
{
    if (received.size() > LongestNumber)
        return {};
    return FormatPhoneNumber(QString(), received);
}

} // namespace kivotra
