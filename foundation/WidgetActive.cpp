/*
 * Lowercases both names before comparing, and tests for a missing active window before reading its
 * name.
 */
#include "foundation/WidgetActive.h"

#include <QApplication>
#include <QWidget>

namespace kivotra {

bool ActiveFormIsNot(const QString &windowName)
{
    const QWidget *active = QApplication::activeWindow();
    return !active || active->objectName().toLower() != windowName.toLower();
}

} // namespace kivotra
