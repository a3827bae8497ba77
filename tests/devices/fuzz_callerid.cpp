// libFuzzer target: random bytes from a caller-ID box, in random pieces.
// Built by `make fuzz` only.
#include "devices/CallerIdProtocol.h"
#include "support/FuzzCheck.h"

#include <cstdint>

using namespace kivotra;
using namespace kivotra::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int pieceLength = 1 + data[0] % 64;
    const QByteArrayView all(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    // Every end mark in the stream completes exactly one message.
    qsizetype endMarks = 0;
    for (qsizetype at = 0; (at = all.indexOf("End\r\n", at)) >= 0; at += 5)
        ++endMarks;

    CallerIdProtocol protocol;
    qsizetype messages = 0;
    for (QByteArrayView rest = all; !rest.isEmpty();) {
        const QByteArrayView piece = rest.first(qMin(rest.size(), qsizetype(pieceLength)));
        rest = rest.sliced(piece.size());
        for (const CallerIdProtocol::Message &m : protocol.receive(piece)) {
            ++messages;
            check(m.text.size() <= CallerIdProtocol::Capacity);
            check(m.number.size() < CallerIdProtocol::Capacity);
            check(CallerNumber(m.number).size() <= 40);
        }
        check(protocol.pending().size() <= CallerIdProtocol::Capacity);
    }
    check(messages == endMarks);
    return 0;
}
