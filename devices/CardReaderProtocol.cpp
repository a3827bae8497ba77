#include "devices/CardReaderProtocol.h"

#include "customers/CustomerRecords.h"
#include "foundation/Logging.h"

#include <algorithm>

namespace kivotra {

namespace {

// Readers send printable ASCII; anything else in a line is noise on the wire.
bool isPrintableAscii(const QString &line)
{
    return std::all_of(line.begin(), line.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

} // namespace

std::optional<QString> TakeReaderLine(CardBuffer &buffer, QByteArrayView bytes, int readStart, int readEnd)
{
    std::optional<QString> number;
    while (!bytes.isEmpty()) {
        const qsizetype cr = bytes.indexOf('\r');
        // Each byte is one character of its own, so noise never merges into
        // a valid-looking number. Of an overlong line its last characters
        // stay: what a reader sent last.
        const qsizetype length = cr < 0 ? bytes.size() : cr;
        const QByteArrayView piece = bytes.first(length).last(qMin(length, qsizetype(CardBuffer::Capacity)));
        const QString line = (buffer.text() + QString::fromLatin1(piece)).right(CardBuffer::Capacity);
        buffer.clear();
        if (cr < 0) {
            buffer.append(line);
            break;
        }
        bytes = bytes.sliced(cr + 1);
        if (!isPrintableAscii(line))
            qCInfo(lcDevices).noquote() << "card reader: dropped a line with control or non-ASCII bytes:"
                                        << line.toLatin1().left(64).toHex(' ');
        else if (number)
            qCInfo(lcDevices) << "card reader: dropped a second line of the same read";
        else
            number = CutCardNumber(line, readStart, readEnd);
    }
    return number;
}

} // namespace kivotra
