#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace kivotra {

// How a serial line is driven. Every device of the program runs at 9600 baud;
// the readers differ in data bits, parity and stop bits.
struct LineSettings {
    enum class Parity { None, Even, Odd };
    int baud = 9600;
    int dataBits = 8;
    Parity parity = Parity::None;
    int stopBits = 1;

    bool operator==(const LineSettings &) const = default;
};

// One serial port of the program, known by its port name ("COM1" .. "COM8").
// Received bytes are announced with bytesReceived and taken with read().
class SerialLine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the port with these settings; false with errorText() when the
    // port is absent, in use or refuses the settings.
    virtual bool open(const QString &portName, const LineSettings &settings) = 0;
    // What was written is sent before the port closes (a short wait at most).
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The name and settings of the last open().
    virtual QString portName() const = 0;
    virtual LineSettings settings() const = 0;

    // Every byte received and not yet read.
    virtual QByteArray read() = 0;
    // Queues the bytes for sending; false when the port is closed or fails.
    virtual bool write(const QByteArray &bytes) = 0;
    // The DSR line is on (a card terminal reports a card this way).
    virtual bool dsr() const = 0;
    // What went wrong in the last failed call, for the operator.
    virtual QString errorText() const = 0;

Q_SIGNALS:
    void bytesReceived(qint64 count);
};

} // namespace kivotra
