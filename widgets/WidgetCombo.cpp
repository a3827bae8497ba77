/*
 * Selects a combo box entry by its whole, case-sensitive text, appending the text first when it is
 * absent.
 */
#include "widgets/WidgetCombo.h"

#include <QComboBox>

namespace kivotra {

void SelectComboText(QComboBox &box, const QString &text)
{
    int index = box.findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (index < 0) {
        box.addItem(text);
        index = box.count() - 1;
    }
    box.setCurrentIndex(index);
}

} // namespace kivotra
