#pragma once

#include "customers/CardBuffer.h"
#include "devices/DeviceHost.h"
#include "foundation/WidgetActive.h"

#include <QMainWindow>
#include <functional>

namespace kivotra::test {

// A window standing in for the main window of the device connections: it
// records what the devices asked of it. Header only: for tests linking the
// windows.
class TestDeviceHost : public QMainWindow, public DeviceHost {
public:
    TestDeviceHost()
    {
        setObjectName("FrmMain");
        setWindowTitle(QStringLiteral("포인트 관리"));
        resize(400, 300);
    }

    CardBuffer buffer;
    std::optional<qint64> current; // the customer current in the list
    QList<qint64> sold; // customers the sale button ran for
    std::function<void()> saleWindow; // runs as the sale window when set
    QStringList registered;
    QString lastCaller = "untouched";
    QStringList movedTo;
    int raised = 0;
    bool findCidTel = false;
    std::optional<bool> terminalButtons;
    QStringList log;

    bool IsActiveForm() const override { return !ActiveFormIsNot(objectName()); }
    void BringToFront() override
    {
        ++raised;
        raise();
        activateWindow();
    }
    CardBuffer &CardNumberBuffer() override { return buffer; }
    std::optional<qint64> CurrentCustomer() const override { return current; }
    void SellToCardCustomer(qint64 num) override
    {
        current = num;
        sold << num;
        if (saleWindow)
            saleWindow();
    }
    void RegisterUnknownCard(const QString &number) override { registered << number; }
    void SetCaption(const QString &title) override { setWindowTitle(title); }
    void SetLastCallerNumber(const QString &gono) override { lastCaller = gono; }
    void MenuFindCidTelClick() override { movedTo << lastCaller; }
    void EnableFindCidTel() override { findCidTel = true; }
    void EnableTerminalButtons(bool enabled) override { terminalButtons = enabled; }
    void Log(const QString &line) override { log << line; }
};

} // namespace kivotra::test
