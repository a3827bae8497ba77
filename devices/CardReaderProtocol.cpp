#include "devices/CardReaderProtocol.h"

#include "customers/CustomerRecords.h"

namespace kivotra {

QStringList TakeReaderLines(CardBuffer &buffer, QByteArrayView bytes, int readStart, int readEnd)
{
    QStringList numbers;
    while (!bytes.isEmpty()) {
        const qsizetype cr = bytes.indexOf('\r');
        // Readers send ASCII; any other byte is kept as one character of its
        // own, so noise never merges into a valid-looking number. Of an
        // overlong line its last characters stay: what a reader sent last.
        const qsizetype length = cr < 0 ? bytes.size() : cr;
        const QByteArrayView piece = bytes.first(length).last(qMin(length, qsizetype(CardBuffer::Capacity)));
        const QString line = (buffer.text() + QString::fromLatin1(piece)).right(CardBuffer::Capacity);
        buffer.clear();
        if (cr < 0) {
            buffer.append(line);
            break;
        }
        numbers.append(CutCardNumber(line, readStart, readEnd));
        bytes = bytes.sliced(cr + 1);
    }
    return numbers;
}

} // namespace kivotra
