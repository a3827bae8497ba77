#pragma once

#include "devices/SerialLine.h"

#include <QSerialPort>

namespace kivotra {

// A SerialLine on QSerialPort. The port name is looked up in Kivotra.ini
// (ReadSerialDevice) at every open, so a changed mapping takes effect at the
// next configuration.
class QtSerialLine final : public SerialLine {
    Q_OBJECT
public:
    explicit QtSerialLine(QObject *parent = nullptr);
    ~QtSerialLine() override;

    bool open(const QString &portName, const LineSettings &settings) override;
    void close() override;
    bool isOpen() const override;
    QString portName() const override { return m_name; }
    LineSettings settings() const override { return m_settings; }
    QByteArray read() override;
    bool write(const QByteArray &bytes) override;
    bool dsr() const override;
    QString errorText() const override { return m_error; }

private:
    void fail(const QString &what);

    QSerialPort m_port;
    QString m_name;
    LineSettings m_settings;
    QString m_error;
};

} // namespace kivotra
