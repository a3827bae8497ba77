#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QTextDecoder;

namespace kivotra {

// Code page 949 is where bytes matter: field sizes, the SMS limit, terminal
// frames and print lines. Everything else in the program is Unicode.
QByteArray toCp949(const QString &text);
QString fromCp949(const QByteArray &bytes);

// Decodes many texts in a row, faster than fromCp949 for each (which sets
// a converter up every time). Each text must end with a whole character.
class Cp949Decoder {
public:
    Cp949Decoder();
    ~Cp949Decoder();
    QString decode(const QByteArray &bytes);

private:
    std::unique_ptr<QTextDecoder> m_decoder;
};

// Byte length of the text in code page 949 (a Hangul syllable counts 2).
int cp949Length(const QString &text);

// The characters of the text that code page 949 has no bytes for (emoji and
// the like), each once, in order; empty when all of it can be encoded.
QString outsideCp949(const QString &text);

// The longest leading part of the text that fits in maxBytes of code page 949,
// never splitting a character.
QString cutToBytes(const QString &text, int maxBytes);

} // namespace kivotra
