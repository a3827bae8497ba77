/*
 * Small helpers for card terminal frames: the XOR check byte, a readable log text, a two-digit
 * field and the length check for a card's customer number.
 */
#include "devices/TerminalFrames.h"

#include "text/Cp949.h"

namespace kivotra {

char XorOf(const QByteArray &bytes)
{
    char check = 0;
    for (const char b : bytes)
        check ^= b;
    return check;
}

QString FrameLogText(const QByteArray &frame)
{
    static const char *const names[0x20] = {
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",  "VT",  "FF", "CR", "SO", "SI",
        "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};
    QString text;
    QByteArray run; // printable bytes, decoded together so Hangul stays whole
    const auto flush = [&] {
        text += fromCp949(run);
        run.clear();
    };
    for (const char b : frame) {
        // Unsigned, because a Hangul byte has the high bit set and as a signed char would pass as
        // below 0x20 and index before the table.
        const auto u = static_cast<unsigned char>(b);
        if (u < 0x20) {
            flush();
            text += QLatin1Char('<') + QLatin1String(names[u]) + QLatin1Char('>');
        } else {
            run += b;
        }
    }
    flush();
    return text;
}

QByteArray TwoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

bool FitsCardStripe(const QString &gono)
{
    // Counts bytes, not characters: a Hangul syllable takes two in code page 949, and leading
    // zeros count.
    return toCp949(gono).size() == 5;
}

} // namespace kivotra
