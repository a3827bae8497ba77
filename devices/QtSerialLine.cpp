/*
 * Drives one serial port through QSerialPort for the SerialLine interface. Opening first closes
 * whatever was open, then looks up the device for the port name, opens it and applies the line
 * settings. A failed open or write leaves an operator text in m_error. Received bytes stay in
 * QSerialPort's buffer: the signal only announces them, and read() takes them.
 */
#include "devices/QtSerialLine.h"

#include "settings/Settings.h"

namespace kivotra {

namespace {

QSerialPort::Parity parityOf(LineSettings::Parity parity)
{
    switch (parity) {
    case LineSettings::Parity::Even: return QSerialPort::EvenParity;
    case LineSettings::Parity::Odd: return QSerialPort::OddParity;
    case LineSettings::Parity::None: break;
    }
    return QSerialPort::NoParity;
}

QString reasonOf(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError: return QStringLiteral("포트가 없습니다.");
    case QSerialPort::PermissionError:
        return QStringLiteral("다른 프로그램이 사용 중이거나 사용 권한이 없습니다.");
    case QSerialPort::OpenError: return QStringLiteral("포트가 이미 열려 있습니다.");
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("포트가 장치의 통신 설정을 지원하지 않습니다.");
    default: return QStringLiteral("포트 오류입니다.");
    }
}

// Long enough for a frame of a few dozen bytes at 9600 baud.
constexpr int DrainMilliseconds = 300;

} // namespace

QtSerialLine::QtSerialLine(QObject *parent) : SerialLine(parent)
{
    // The signal carries the total waiting in the buffer, not just the newly arrived bytes, so
    // counts from two signals must not be added up.
    connect(&m_port, &QSerialPort::readyRead, this, [this] { Q_EMIT bytesReceived(m_port.bytesAvailable()); });
}

QtSerialLine::~QtSerialLine()
{
    close();
}

bool QtSerialLine::open(const QString &portName, const LineSettings &settings)
{
    // Closing first gives bytes still queued on the former port their short wait, even when the
    // same port is opened again.
    close();
    m_name = portName;
    m_settings = settings;
    m_error.clear();
    const QString device = ReadSerialDevice(portName);
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        fail(device);
        return false;
    }
    // The port is open already, so each setter acts on the device at once and returns whether it
    // was accepted; && stops at the first refusal. A stop bit count other than 2 gives one stop
    // bit.
    const bool applied = m_port.setBaudRate(settings.baud)
        && m_port.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits))
        && m_port.setParity(parityOf(settings.parity))
        && m_port.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
        && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!applied) {
        // fail() runs before close() because closing a QIODevice resets its error string.
        fail(device);
        m_port.close();
        return false;
    }
    return true;
}

void QtSerialLine::fail(const QString &device)
{
    m_error = QStringLiteral("%1 포트를 열 수 없습니다.\r\r%2 (%3: %4)")
                  .arg(m_name, reasonOf(m_port.error()), device, m_port.errorString());
}

void QtSerialLine::close()
{
    if (!m_port.isOpen())
        return;
    // At 10 bits a byte, 9600 baud moves about 288 bytes in 300 ms.
    if (m_port.bytesToWrite() > 0)
        m_port.waitForBytesWritten(DrainMilliseconds);
    m_port.close();
}

bool QtSerialLine::isOpen() const
{
    return m_port.isOpen();
}

QByteArray QtSerialLine::read()
{
    return m_port.readAll();
}

bool QtSerialLine::write(const QByteArray &bytes)
{
    // A closed port is not written to at all, and a partly accepted write counts as failed.
    if (!m_port.isOpen() || m_port.write(bytes) != bytes.size()) {
        m_error = QStringLiteral("%1 포트에 보낼 수 없습니다.\r\r%2").arg(m_name, m_port.errorString());
        return false;
    }
    return true;
}

bool QtSerialLine::dsr() const
{
    // pinoutSignals() is not const in QSerialPort, though it only asks the driver.
    auto &port = const_cast<QSerialPort &>(m_port);
    return port.isOpen() && (port.pinoutSignals() & QSerialPort::DataSetReadySignal);
}

} // namespace kivotra
