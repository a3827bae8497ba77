/*
 * Rotates each byte by a count taken from the key and the byte's position; the same key with
 * encode reversed restores the text, since rotation loses no bits.
 */
#include "users/uEncode.h"

namespace kivotra {

quint8 RotateByte(quint8 value, int count)
{
    const int r = count % 8; // C++ keeps the sign of count, so -9 gives -1
    if (r == 0)
        return value;
    if (r < 0)
        return static_cast<quint8>((value << -r) | (value >> (8 + r)));
    return static_cast<quint8>((value >> r) | (value << (8 - r)));
}

QByteArray ScramblePassword(const QByteArray &text, const QByteArray &key, bool encode)
{
    int keySum = 0;
    for (char c : key)
        keySum += static_cast<quint8>(c);

    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int position = static_cast<int>(i) + 1;
        const int k = key.isEmpty() ? position : static_cast<quint8>(key.at(i % key.size()));
        const int n = keySum + k;
        const bool odd = position % 2 == 1;
        // With key bytes 1 and 2, keySum is 3 and the first byte gets n = 4: right when encoding,
        // left when decoding.
        const int count = odd == encode ? n : -n;
        out[i] = static_cast<char>(RotateByte(static_cast<quint8>(text.at(i)), count));
    }
    return out;
}

} // namespace kivotra
