#pragma once

#include "devices/SerialLine.h"

#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// The device choices of the shop's Setup record.
struct DeviceSetup {
    QString Reader = QStringLiteral("KBTYPE");
    QString Port = QStringLiteral("NONE");
    int ReadStart = 1; // where the card number starts in a reader's line (from 1)
    int ReadEnd = 5;   // and how many characters it has
    QString Cid = QStringLiteral("NONE");
    QString CidPort = QStringLiteral("NONE");
};

// The stored record; the defaults when the table holds none.
DeviceSetup LoadDeviceSetup(QSqlDatabase db);

// "COM1" .. "COM8" stand for port 1 .. 8; any other text sets no port (0).
int PortNumber(const QString &setting);
QString PortName(int number);

// What the Reader setting names.
enum class CardDevice {
    None,         // "NONE" and any unknown text
    Keyboard,     // "KBTYPE": the reader types into the customer list
    NumberReader, // serial card-number readers
    Tw2000,       // "TW2000" and "ZP2000" rewritable-card terminals
    Kb101s,       // "KB101S" rewritable-card terminal
    Tp3700,       // "TP3700" terminal with its own driver
};
CardDevice CardDeviceOf(const QString &reader);

// The line of a card device on a serial port of the main window; the number
// readers differ by model, every other device runs 8 data bits, no parity,
// 1 stop bit. Everything runs at 9600 baud.
LineSettings CardDeviceLine(const QString &reader);
LineSettings CallerIdLine();

// "SEEID S1" and "SEEID U1".
bool IsCallerIdBox(const QString &cid);

// Opens the port unless it is open already with the same name and settings,
// which is left undisturbed: configuration runs at every activation of the
// main window. False (the line's errorText() says why) when it cannot open.
bool OpenPortOnce(SerialLine &line, int portNumber, const LineSettings &settings);

} // namespace kivotra
