#pragma once

#include <QString>

namespace kivotra {

// A phone number as it is being typed, with dashes wherever the digits so far
// fall into the parts of a Korean number: 02-987-6, 031-987-6543,
// 010-9876-5432, 9876-5432. Dashes already in the text are dropped first; a
// length that matches no form gets none.
QString FormatPhoneInput(const QString &text);

// True for a typed character the phone boxes refuse: the printable ASCII
// characters other than the digits and the blank (so also the dash, which
// only FormatPhoneInput puts in). Hangul and control keys pass.
bool PhoneKeyRefused(QChar typed);

} // namespace kivotra
