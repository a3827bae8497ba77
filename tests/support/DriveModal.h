#pragma once

#include "widgets/WidgetModal.h"

#include <QDialog>
#include <QTest>
#include <functional>

namespace kivotra::test {

// Shows the window modally as the program does and drives it while it is
// open; a window the drive leaves open is closed as the operator would close
// it. Returns the window's result. Header only: for tests linking the windows.
inline int DriveModal(QDialog &window, const std::function<void(QDialog &)> &drive)
{
    installModalHook([&](QDialog &d) {
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        drive(d);
        if (d.isVisible())
            d.close();
    });
    const int result = showModal(window);
    installModalHook({});
    return result;
}

} // namespace kivotra::test
