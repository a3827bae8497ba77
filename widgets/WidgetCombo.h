#pragma once

class QComboBox;
class QString;

namespace kivotra {

// Selects the stored text in a drop-down of fixed choices. A stored text that
// is not among the choices (written by another version) is added, so saving
// the window keeps it rather than silently putting the first choice there.
void SelectComboText(QComboBox &box, const QString &text);

} // namespace kivotra
