#pragma once

#include <QByteArray>

namespace kivotra {

// The card terminals print Hangul in Johab. These convert code page 949
// bytes (KS X 1001 for the 2350 common syllables) into it.

// Converts one two-byte character in place: a Hangul syllable of KS X 1001
// becomes its Johab code; symbols and letters of the rows below Hangul stay as
// they are; anything else (Hanja and the rows after Hangul, code page 949's
// extra syllables, stray bytes) becomes two blanks.
void HangulToJohab(char &lead, char &trail);

// The text with every two-byte character converted by HangulToJohab; single
// bytes are kept. A lead byte with nothing after it becomes one blank, so the
// length of a padded terminal line never changes.
QByteArray TextToJohab(const QByteArray &cp949);

} // namespace kivotra
