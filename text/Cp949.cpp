/*
 * Converts between Unicode and code page 949 through one shared QTextCodec, and measures and cuts
 * text by its size in bytes. cp949Length and cutToBytes don't encode anything: both add up
 * charBytes, so they agree on the size of a text.
 */
#include "text/Cp949.h"

#include <QtCore5Compat/QTextCodec>

namespace kivotra {

namespace {
QTextCodec *codec()
{
    static QTextCodec *const c = QTextCodec::codecForName("CP949");
    Q_ASSERT(c);
    return c;
}

// Bytes of one code point in code page 949; characters outside it become '?'.
int charBytes(char32_t cp)
{
    return cp < 0x80 ? 1 : 2;
}
} // namespace

QByteArray toCp949(const QString &text)
{
    return codec()->fromUnicode(text);
}

QString fromCp949(const QByteArray &bytes)
{
    return codec()->toUnicode(bytes);
}

Cp949Decoder::Cp949Decoder() : m_decoder(codec()->makeDecoder())
{}

// Defined here because the header only forward-declares QTextDecoder, and unique_ptr needs the
// full type to delete it.
Cp949Decoder::~Cp949Decoder() = default;

QString Cp949Decoder::decode(const QByteArray &bytes)
{
    // Bytes below 0x80 read the same in Latin-1, so plain ASCII skips the decoder. One higher byte
    // sends the whole text through it.
    for (const char c : bytes)
        if (quint8(c) >= 0x80)
            return m_decoder->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}

int cp949Length(const QString &text)
{
    int n = 0;
    for (char32_t cp : text.toUcs4())
        n += charBytes(cp);
    return n;
}

QString outsideCp949(const QString &text)
{
    QString found;
    for (char32_t cp : text.toUcs4()) {
        const QString one = QString::fromUcs4(&cp, 1);
        if (!codec()->canEncode(one) && !found.contains(one))
            found += one;
    }
    return found;
}

QString cutToBytes(const QString &text, int maxBytes)
{
    if (maxBytes <= 0)
        return {};
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const char32_t cp = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const int b = charBytes(cp);
        // For "가나" and 3 bytes, 가 uses 2 and 나 would make 4, so the result is "가" and one byte
        // stays unused.
        if (used + b > maxBytes)
            break;
        used += b;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

} // namespace kivotra
