#pragma once

#include <QByteArray>

namespace kivotra {

// True when libjpeg decodes every scanline of the data without an error or
// a warning: a truncated or damaged JPEG, which Qt would show padded with
// grey, is not whole.
bool JpegDecodesWhole(const QByteArray &data);

} // namespace kivotra
