#include "widgets/WidgetActive.h"

#include <QApplication>
#include <QWidget>

namespace kivotra {

bool ActiveFormIsNot(const QString &windowName)
{
    const QWidget *active = QApplication::activeWindow();
    return !active || active->objectName().toLower() != windowName.toLower();
}

bool NoWindowOver(const QString &mainWindowName)
{
    // A modal window counts from its opening, before the window system has
    // moved the activation to it.
    if (QApplication::activeModalWidget())
        return false;
    return !QApplication::activeWindow() || !ActiveFormIsNot(mainWindowName);
}

} // namespace kivotra
