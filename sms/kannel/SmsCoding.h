#pragma once

#include <string>

namespace kivotra::kannel {

// How a message travels to the phone. Kannel sends GSM 7-bit text (160
// characters an SMS) when asked for coding 0, and UCS-2 (70) for coding 2;
// a longer text goes as concatenated parts of 153 and 67, as many as the
// request's max-messages allows and no more: beyond that it is cut.
struct SmsCoding {
    int Coding = 0; // Kannel's coding: 0 GSM 7-bit, 2 UCS-2
    int Parts = 1;  // SMS parts the whole text needs
};

// The coding of a UTF-8 text: GSM 7-bit when every character is in its
// alphabet (the extension characters count twice), else UCS-2.
SmsCoding CodingFor(const std::string &utf8);

} // namespace kivotra::kannel
