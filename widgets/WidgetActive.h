#pragma once

#include <QString>

namespace kivotra {

// False only while the program's active window is the one named (objectName,
// any case); true when another window or none is active. Device handlers use
// it to act only while the main window is in front.
bool ActiveFormIsNot(const QString &windowName);

// No window of the program is in front of the main window of this name: it
// is the active window, or the operator works in another program and no
// modal window of this one is open.
bool NoWindowOver(const QString &mainWindowName);

} // namespace kivotra
