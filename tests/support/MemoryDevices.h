#pragma once

#include "customers/CardBuffer.h"
#include "devices/DeviceHost.h"
#include "devices/SerialLine.h"

#include <QCoreApplication>
#include <QList>
#include <functional>
#include <optional>
#include <utility>

namespace kivotra::test {

// A serial line in memory: what the program writes is kept (and shown to
// onWrite when set), what the device sends is handed in by the test, and the
// DSR line is the test's to set. Header only, for the fuzz targets too.
class MemoryLine : public SerialLine {
public:
    bool open(const QString &, const LineSettings &) override { return m_open = true; }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    QString portName() const override { return QStringLiteral("COM1"); }
    LineSettings settings() const override { return {}; }
    QByteArray read() override { return std::exchange(inbox, {}); }
    bool write(const QByteArray &bytes) override
    {
        written << bytes;
        if (onWrite)
            onWrite(bytes);
        return m_open;
    }
    bool dsr() const override { return dsrOn; }
    QString errorText() const override { return {}; }

    // Bytes from the device, announced as one event and handled.
    void deliver(const QByteArray &bytes)
    {
        inbox += bytes;
        Q_EMIT bytesReceived(inbox.size());
        QCoreApplication::processEvents();
    }

    QByteArray inbox; // sent by the device, not read yet
    QList<QByteArray> written;
    std::function<void(const QByteArray &)> onWrite;
    bool dsrOn = false;

private:
    bool m_open = true;
};

// What the device connections asked of the main window, recorded; the main
// window is always the active one. Header only, for the fuzz targets too.
class RecordingDeviceHost : public DeviceHost {
public:
    CardBuffer buffer;
    std::optional<qint64> current;    // the customer the last card was sold to
    QList<qint64> sold;               // customers the sale button ran for
    std::function<void()> saleWindow; // runs as the sale window when set
    QStringList registered;           // unknown cards the operator is offered to register
    QStringList messages;             // shown to the operator
    QString caption;
    QString lastCaller = "untouched";
    QStringList movedTo;
    int raised = 0;
    bool findCidTel = false;
    std::optional<bool> terminalButtons;
    QStringList log;

    bool IsActiveForm() const override { return true; }
    void BringToFront() override { ++raised; }
    CardBuffer &CardNumberBuffer() override { return buffer; }
    void SellToCardCustomer(qint64 num) override
    {
        current = num;
        sold << num;
        if (saleWindow)
            saleWindow();
    }
    void UnknownCard(const QString &number) override { registered << number; }
    void ShowMessage(const QString &text, Prompter::Kind) override { messages << text; }
    void SetCaption(const QString &title) override { caption = title; }
    void SetLastCallerNumber(const QString &gono) override { lastCaller = gono; }
    void MenuFindCidTelClick() override { movedTo << lastCaller; }
    void EnableFindCidTel() override { findCidTel = true; }
    void EnableTerminalButtons(bool enabled) override { terminalButtons = enabled; }
    void Log(const QString &line) override { log << line; }
};

} // namespace kivotra::test
