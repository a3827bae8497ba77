#pragma once

#include <QByteArray>

namespace kivotra {

// The 8 bits of the byte rotated by the remainder of count divided by 8
// (keeping count's sign): right for a positive remainder, left for a negative one.
quint8 RotateByte(quint8 value, int count);

// The byte-rotating scrambler that earlier installations stored passwords
// with. Each byte is rotated by the sum of the key's bytes plus the key byte
// at its position (the position itself for an empty key): right at odd
// positions and left at even ones when encoding, the other way round when
// decoding. The result has the text's length.
QByteArray ScramblePassword(const QByteArray &text, const QByteArray &key, bool encode);

} // namespace kivotra
