#pragma once

#include <QString>

namespace kivotra {

// The program's version, four numbers (major, minor, release, build) joined
// by "." as the build names it. It is compiled in, so it is always known.
QString GetFileVersionText();

// The program's Korean title, its main window's caption, over the boxes that
// end a start.
inline const QString ProgramTitle = QStringLiteral("포인트 관리");

} // namespace kivotra
