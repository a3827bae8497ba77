/*
 * Reads the shop's device choices from the Setup table and turns their texts into what the device
 * code works with: a port number, a kind of card device and line settings. The reader text drives
 * both CardDeviceOf, which selects the device family, and CardDeviceLine, which selects the
 * framing, so a new model has to be considered in both. OpenPortOnce then applies a port number
 * and settings to a line.
 */
#include "devices/DeviceConfig.h"

#include "store/Records.h"

namespace kivotra {

DeviceSetup LoadDeviceSetup(QSqlDatabase db)
{
    DeviceSetup setup;
    QSqlQuery q = Exec(db,
                       QStringLiteral("SELECT Reader, Port, ReadStart, ReadEnd, Cid, CidPort "
                                      "FROM Setup ORDER BY Num LIMIT 1"));
    // A stored row replaces all the defaults, even where a column is null: toInt() then gives 0
    // and toString() an empty text.
    if (q.next()) {
        setup.Reader = q.value(0).toString();
        setup.Port = q.value(1).toString();
        setup.ReadStart = q.value(2).toInt();
        setup.ReadEnd = q.value(3).toInt();
        setup.Cid = q.value(4).toString();
        setup.CidPort = q.value(5).toString();
    }
    return setup;
}

int PortNumber(const QString &setting)
{
    // Comparing with PortName's own output keeps the two functions inverse. The match is exact:
    // "COM9", "com1" and "COM01" all give 0.
    for (int n = 1; n <= 8; ++n)
        if (setting == PortName(n))
            return n;
    return 0;
}

QString PortName(int number)
{
    return QStringLiteral("COM%1").arg(number);
}

CardDevice CardDeviceOf(const QString &reader)
{
    if (reader == QLatin1String("KT2220") || reader == QLatin1String("MST1222")
        || reader == QLatin1String("JST1320") || reader == QLatin1String("WMR-100"))
        return CardDevice::NumberReader;
    if (reader == QLatin1String("TW2000") || reader == QLatin1String("ZP2000"))
        return CardDevice::Tw2000;
    if (reader == QLatin1String("KB101S"))
        return CardDevice::Kb101s;
    if (reader == QLatin1String("TP3700"))
        return CardDevice::Tp3700;
    if (reader == QLatin1String("KBTYPE"))
        return CardDevice::Keyboard;
    return CardDevice::None;
}

LineSettings CardDeviceLine(const QString &reader)
{
    LineSettings line;
    if (reader == QLatin1String("KT2220")) {
        line.dataBits = 7;
        line.parity = LineSettings::Parity::Even;
        line.stopBits = 2;
    } else if (reader == QLatin1String("JST1320")) {
        line.stopBits = 2;
    }
    return line;
}

LineSettings CallerIdLine()
{
    return {};
}

bool IsCallerIdBox(const QString &cid)
{
    return cid == QLatin1String("SEEID S1") || cid == QLatin1String("SEEID U1");
}

bool OpenPortOnce(SerialLine &line, int portNumber, const LineSettings &settings)
{
    const QString name = PortName(portNumber);
    if (line.isOpen() && line.portName() == name && line.settings() == settings)
        return true;
    return line.open(name, settings);
}

} // namespace kivotra
