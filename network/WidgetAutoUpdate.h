#pragma once

#include <QString>

namespace kivotra {

// UPDATE/AUTO as the login and the settings window use it: while it has not
// been asked, asks the operator once for this settings file and writes the
// answer. 1 yes, 0 no; a "no" just given reads -1, as an unanswered one.
int AskAutoUpdateOnce(const QString &settingsPath);

} // namespace kivotra
