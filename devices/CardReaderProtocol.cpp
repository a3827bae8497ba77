#include "devices/CardReaderProtocol.h"

#include "customers/CustomerRecords.h"

namespace kivotra {

QStringList TakeReaderLines(CardBuffer &buffer, QByteArrayView bytes, int readStart, int readEnd)
{
    QStringList numbers;
    while (!bytes.isEmpty()) {
        const qsizetype cr = bytes.indexOf('\r');
        const qsizetype room = CardBuffer::Capacity - buffer.text().size();
        // Readers send ASCII; any other byte is kept as one character of its
        // own, so noise never merges into a valid-looking number.
        const QByteArrayView piece = bytes.first(qMin(cr < 0 ? bytes.size() : cr, qMax(room, qsizetype(0))));
        buffer.append(QString::fromLatin1(piece));
        if (cr < 0)
            break;
        if (buffer.text().size() < CardBuffer::Capacity)
            numbers.append(CutCardNumber(buffer.text(), readStart, readEnd));
        buffer.clear();
        bytes = bytes.sliced(cr + 1);
    }
    return numbers;
}

} // namespace kivotra
