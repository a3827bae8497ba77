#pragma once

#include <QString>

namespace kivotra {

// False only while the program's active window is the one named (objectName,
// any case); true when another window or none is active. Device handlers use
// it to act only while the main window is in front.
bool ActiveFormIsNot(const QString &windowName);

} // namespace kivotra
