#pragma once

#include "support/MemoryDevices.h"
#include "widgets/WidgetActive.h"

#include <QMainWindow>

namespace kivotra::test {

// A window standing in for the main window of the device connections: it
// records what the devices asked of it, and is the current window as the
// main window is: while no other window of the program is in front. Header only: for tests
// linking the windows.
class TestDeviceHost : public QMainWindow, public RecordingDeviceHost {
public:
    TestDeviceHost()
    {
        setObjectName("FrmMain");
        setWindowTitle(QStringLiteral("포인트 관리"));
        resize(400, 300);
    }

    bool IsActiveForm() const override { return NoWindowOver(objectName()); }
    void BringToFront() override
    {
        RecordingDeviceHost::BringToFront();
        raise();
        activateWindow();
    }
    // Through the message service, as the main window shows them.
    void ShowMessage(const QString &text, Prompter::Kind kind) override { prompt().message(text, kind); }
    void SetCaption(const QString &title) override
    {
        RecordingDeviceHost::SetCaption(title);
        setWindowTitle(title);
    }
};

} // namespace kivotra::test
