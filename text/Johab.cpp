#include "text/Johab.h"

#include "text/Cp949.h"

#include <QString>
#include <array>

namespace kivotra {

namespace {

constexpr int RowLength = 94;       // characters per KS X 1001 row
constexpr int SyllableCount = 2350; // rows 0xB0 to 0xC8
constexpr uchar FirstSyllableLead = 0xB0;
constexpr uchar FirstTrail = 0xA1;
constexpr uchar LastTrail = 0xFE;

// Johab builds a syllable as 1 | initial(5 bits) | medial(5) | final(5), with
// its own code for each jamo. Indexes are those of the Unicode syllable
// decomposition (19 initials, 21 medials, 28 finals including none).
constexpr quint16 johabInitial(int l)
{
    return quint16(l + 2);
}

constexpr std::array<quint16, 21> JohabMedial = {3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15,
                                                 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};

// Final 0 (none) is code 1; code 18 is unused, so finals from ㅂ on shift by one.
constexpr quint16 johabFinal(int t)
{
    return quint16(t < 17 ? t + 1 : t + 2);
}

quint16 johabOfUnicode(char16_t syllable)
{
    const int s = syllable - 0xAC00;
    const int l = s / (21 * 28), v = s / 28 % 21, t = s % 28;
    return quint16(0x8000 | johabInitial(l) << 10 | JohabMedial[v] << 5 | johabFinal(t));
}

// KS X 1001 holds a selection of 2350 syllables, so its codes follow no
// formula; the table goes through the Unicode syllable of each code.
std::array<quint16, SyllableCount> buildTable()
{
    std::array<quint16, SyllableCount> table{};
    for (int i = 0; i < SyllableCount; ++i) {
        const char bytes[2] = {char(FirstSyllableLead + i / RowLength), char(FirstTrail + i % RowLength)};
        const QString u = fromCp949(QByteArray(bytes, 2));
        Q_ASSERT(u.size() == 1 && u.at(0).unicode() >= 0xAC00 && u.at(0).unicode() <= 0xD7A3);
        table[i] = johabOfUnicode(u.at(0).unicode());
    }
    return table;
}

quint16 johabOfSyllableIndex(int index)
{
    static const std::array<quint16, SyllableCount> table = buildTable();
    return table[index];
}

} // namespace

void HangulToJohab(char &lead, char &trail)
{
    const uchar b1 = uchar(lead), b2 = uchar(trail);
    // Not a KS X 1001 character at all (code page 949's extra syllables
    // among them): the table must not be indexed with it, or another
    // syllable would be printed in its place.
    if (b1 < FirstTrail || b2 < FirstTrail || b2 > LastTrail) {
        lead = trail = ' ';
        return;
    }
    const int index = (b1 - FirstSyllableLead) * RowLength + (b2 - FirstTrail);
    if (index < 0)
        return; // symbols and letters of the rows below Hangul
    if (index >= SyllableCount) {
        lead = trail = ' ';
        return;
    }
    const quint16 code = johabOfSyllableIndex(index);
    lead = char(code >> 8);
    trail = char(code & 0xFF);
}

QByteArray TextToJohab(const QByteArray &cp949)
{
    QByteArray out;
    out.reserve(cp949.size());
    for (qsizetype i = 0; i < cp949.size(); ++i) {
        if (uchar(cp949[i]) <= 0x87) {
            out.append(cp949[i]);
        } else if (i + 1 < cp949.size()) {
            char lead = cp949[i], trail = cp949[i + 1];
            HangulToJohab(lead, trail);
            out.append(lead).append(trail);
            ++i;
        } else {
            out.append(' ');
        }
    }
    return out;
}

} // namespace kivotra
