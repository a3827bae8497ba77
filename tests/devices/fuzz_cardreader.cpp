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
        for (char c : piece)
            lineLength = c == '\r' ? 0 : lineLength + 1;
        // Expected: at most one number per read, of printable ASCII only.
        const std::optional<QString> number = TakeReaderLine(buffer, piece, readStart, readEnd);
        check(buffer.text().size() <= CardBuffer::Capacity);
        check(buffer.text().size() == qMin(lineLength, qsizetype(CardBuffer::Capacity)));
        if (number) {
            check(number->size() <= qMax(readEnd, 0));
            for (QChar c : *number)
                check(c.unicode() >= 0x20 && c.unicode() < 0x7f);
        }
    }
    return 0;
}
