#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace kivotra {

// A caller-ID box reports each incoming call as a few lines of text ending
// with "End" CR LF; the caller's number is on the line with "Number:".
class CallerIdProtocol {
public:
    // A message longer than this is noise: only its last bytes are kept, so a
    // box that never sends the end mark cannot fill the memory.
    static constexpr int Capacity = 1024;

    struct Message {
        QString text;   // the whole message, for the communication log
        QString number; // after the first "Number:" up to CR LF; empty without one
    };

    // Bytes received from the box; every message they complete, in order.
    // What follows the last end mark waits for the next bytes.
    QList<Message> receive(QByteArrayView bytes);

    const QByteArray &pending() const { return m_buffer; }

private:
    QByteArray m_buffer;
};

// The number as the program shows it and looks it up: its digits grouped with
// hyphens by FormatPhoneNumber, without an area code added. Empty when the
// text is no phone number: fewer than 7 digits, or longer than any number a
// telephone line reports.
QString CallerNumber(const QString &received);

} // namespace kivotra
