#include "sms/kannel/SmsCoding.h"

#include <algorithm>
#include <vector>

namespace kivotra::kannel {

namespace {

// The GSM 03.38 default alphabet beyond the ASCII letters, digits and the
// punctuation it shares with ASCII; and its extension table, each of whose
// characters takes an escape and itself.
constexpr char32_t BasicExtra[] = {U'@', U'£', U'$',  U'¥', U'è', U'é', U'ù', U'ì', U'ò', U'Ç', U'\n',
                                   U'Ø', U'ø', U'\r', U'Å', U'å', U'Δ', U'_', U'Φ', U'Γ', U'Λ', U'Ω',
                                   U'Π', U'Ψ', U'Σ',  U'Θ', U'Ξ', U'Æ', U'æ', U'ß', U'É', U'¤', U'¡',
                                   U'Ä', U'Ö', U'Ñ',  U'Ü', U'§', U'¿', U'ä', U'ö', U'ñ', U'ü', U'à'};
constexpr char32_t Extension[] = {U'^', U'{', U'}', U'\\', U'[', U'~', U']', U'|', U'€', U'\f'};
constexpr char32_t SharedPunctuation[] = {U' ', U'!', U'"', U'#', U'%', U'&', U'\'', U'(', U')', U'*', U'+',
                                          U',', U'-', U'.', U'/', U':', U';', U'<',  U'=', U'>', U'?'};

template <size_t N> bool among(const char32_t (&set)[N], char32_t c)
{
    return std::find(std::begin(set), std::end(set), c) != std::end(set);
}

// Septets of the character in GSM 7-bit; 0 when the alphabet lacks it.
int septets(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')
        || among(SharedPunctuation, c) || among(BasicExtra, c))
        return 1;
    return among(Extension, c) ? 2 : 0;
}

// Code points of valid UTF-8 (the library made it from code page 949).
std::vector<char32_t> codePoints(const std::string &utf8)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

int partsFor(int units, int single, int concatenated)
{
    return units <= single ? 1 : (units + concatenated - 1) / concatenated;
}

} // namespace

SmsCoding CodingFor(const std::string &utf8)
{
    const std::vector<char32_t> text = codePoints(utf8);
    int gsm = 0;
    for (char32_t c : text) {
        const int s = septets(c);
        if (s == 0) {
            int units = 0;
            for (char32_t u : text)
                units += u > 0xFFFF ? 2 : 1;
            return {2, partsFor(units, 70, 67)};
        }
        gsm += s;
    }
    return {0, partsFor(gsm, 160, 153)};
}

} // namespace kivotra::kannel
