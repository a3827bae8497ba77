// libFuzzer target: random bytes from a card-number reader, in random pieces,
// with a random number window. Built by `make fuzz` only.
#include "devices/CardReaderProtocol.h"
#include "support/FuzzCheck.h"

#include <cstdint>

using namespace kivotra;
using namespace kivotra::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int readStart = int(int8_t(data[0]));
    const int readEnd = int(int8_t(data[1]));
    const int pieceLength = 1 + data[2] % 64;
    QByteArrayView rest(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));

    CardBuffer buffer;
    qsizetype lineLength = 0; // characters of the line being collected
    while (!rest.isEmpty()) {
        const QByteArrayView piece = rest.first(qMin(rest.size(), qsizetype(pieceLength)));
        rest = rest.sliced(piece.size());
        // Expected: one number per CR whose line stayed under the buffer's size.
        qsizetype expected = 0;
        for (char c : piece) {
            if (c == '\r') {
                expected += lineLength < CardBuffer::Capacity;
                lineLength = 0;
            } else {
                ++lineLength;
            }
        }
        const QStringList numbers = TakeReaderLines(buffer, piece, readStart, readEnd);
        check(numbers.size() == expected);
        check(buffer.text().size() <= CardBuffer::Capacity);
        check(buffer.text().size() == qMin(lineLength, qsizetype(CardBuffer::Capacity)));
        for (const QString &number : numbers)
            check(number.size() <= qMax(readEnd, 0) && !number.contains(QLatin1Char('\r')));
    }
    return 0;
}
