#pragma once

#include <QString>

namespace kivotra {

// The program's version, four numbers (major, minor, release, build) joined
// by "." as the build names it. It is compiled in, so it is always known.
QString GetFileVersionText();

} // namespace kivotra
