/*
 * Asks a time server for the time over UDP and sets the system clock from the answer. QuerySntp
 * resolves the host, sends one request carrying the local time and waits for a reply that echoes
 * it; the four times of the exchange give offset and delay. The calling thread is held meanwhile,
 * with resolve() running a local event loop during a name lookup.
 */
#include "network/Sntp.h"

#include "foundation/Logging.h"

#include "foundation/Clock.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

namespace kivotra {

namespace {

constexpr int PacketSize = 48;
constexpr int HostLookupLimitMs = 2000;
constexpr qint64 NtpToUnixSeconds = 2208988800LL; // 1900-01-01 to 1970-01-01

quint64 toNtp(const QDateTime &utc)
{
    const qint64 ms = utc.toMSecsSinceEpoch();
    const quint64 seconds = static_cast<quint64>(ms / 1000 + NtpToUnixSeconds) & 0xFFFFFFFFULL;
    // The fraction counts in units of 1/2^32 second: 500 ms becomes 2^31.
    const quint64 fraction = (static_cast<quint64>(ms % 1000) << 32) / 1000;
    return seconds << 32 | fraction;
}

qint64 toUnixMs(quint64 ntp)
{
    qint64 seconds = static_cast<qint64>(ntp >> 32);
    // Time stamps wrap in 2036; seconds with the top bit clear lie after that.
    if (seconds < 0x80000000LL)
        seconds += 0x100000000LL;
    // Both conversions round down, so 1 ms can come back as 0; the echo check compares raw stamps
    // and is not affected.
    const qint64 ms = static_cast<qint64>(((ntp & 0xFFFFFFFFULL) * 1000) >> 32);
    // Wire seconds of 0 were raised to 4294967296 above, which gives Unix second 2085978496, in
    // February 2036.
    return (seconds - NtpToUnixSeconds) * 1000 + ms;
}

quint64 stampAt(const QByteArray &packet, int offset)
{
    return qFromBigEndian<quint64>(packet.constData() + offset);
}

std::optional<QHostAddress> resolve(const QString &host)
{
    QHostAddress literal;
    if (literal.setAddress(host))
        return literal;

    // Bounded, so a machine without a name server does not hold up the login.
    QEventLoop loop;
    std::optional<QHostInfo> info;
    QTimer::singleShot(HostLookupLimitMs, &loop, &QEventLoop::quit);
    const int id = QHostInfo::lookupHost(host, &loop, [&](const QHostInfo &result) {
        info = result;
        loop.quit();
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!info) {
        // The callback refers to locals of this function, so the lookup is abandoned before they
        // go out of scope.
        QHostInfo::abortHostLookup(id);
        return std::nullopt;
    }
    const QList<QHostAddress> addresses = info->addresses();
    for (const QHostAddress &a : addresses)
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    if (addresses.isEmpty())
        return std::nullopt;
    return addresses.first();
}

// An answer from a synchronised server to this very request.
bool trustworthy(const QByteArray &answer, quint64 sentStamp)
{
    // The length is checked first because the stamps below are read up to byte 47.
    if (answer.size() < PacketSize)
        return false;
    // The byte packs leap in its top two bits and mode in its low three: 0x24 gives leap 0 and
    // mode 4, a server's reply. Leap 3 means an unsynchronised clock.
    const quint8 first = static_cast<quint8>(answer.at(0));
    const int leap = first >> 6;
    const int mode = first & 0x7;
    const int stratum = static_cast<quint8>(answer.at(1));
    return (mode == 4 || mode == 5) && leap != 3 && stratum >= 1 && stratum <= 15
        && stampAt(answer, 24) == sentStamp && stampAt(answer, 40) != 0;
}

} // namespace

std::optional<SntpAnswer> QuerySntp(const QString &host, quint16 port, int receiveTimeoutMs)
{
    const std::optional<QHostAddress> address = resolve(host);
    if (!address)
        return std::nullopt;

    QUdpSocket socket;
    QByteArray request(PacketSize, '\0');
    request[0] = 0x23; // no leap warning, version 4, client
    const QDateTime sent = QDateTime::currentDateTimeUtc();
    const quint64 sentStamp = toNtp(sent);
    // Offset 40 holds the sender's transmit time, which a server copies to offset 24 of its reply;
    // trustworthy() looks for it there.
    qToBigEndian(sentStamp, request.data() + 40);
    if (socket.writeDatagram(request, *address, port) != PacketSize)
        return std::nullopt;

    QDeadlineTimer deadline(receiveTimeoutMs);
    // Each wait gets only the time that remains, so rejected datagrams do not restart the timeout.
    while (socket.hasPendingDatagrams() || socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        const QNetworkDatagram datagram = socket.receiveDatagram();
        const QDateTime received = QDateTime::currentDateTimeUtc();
        const QByteArray answer = datagram.data();
        if (!trustworthy(answer, sentStamp)) {
            if (deadline.hasExpired())
                break;
            continue;
        }
        const qint64 t1 = sent.toMSecsSinceEpoch();
        const qint64 t2 = toUnixMs(stampAt(answer, 32));
        const qint64 t3 = toUnixMs(stampAt(answer, 40));
        const qint64 t4 = received.toMSecsSinceEpoch();
        SntpAnswer result;
        result.sent = sent;
        // Averaging cancels a delay that is equal both ways: t1 = 1000, t2 = 1600, t3 = 1610 and
        // t4 = 1030 give an offset of (600 + 580) / 2 = 590 and a delay of 30 - 10 = 20.
        result.offsetMs = ((t2 - t1) + (t3 - t4)) / 2;
        result.delayMs = (t4 - t1) - (t3 - t2);
        return result;
    }
    return std::nullopt;
}

void SynchronizeClock(const QString &host, quint16 port)
{
    if (host.isEmpty())
        return;
    if (const std::optional<SntpAnswer> answer = QuerySntp(host, port))
        SystemClockSetter::current().setSystemTime(answer->clockTime());
    else
        qCWarning(lcNetwork).noquote() << "time server" << host << "port" << port
                                       << "gave no usable answer; the clock is left as it is";
}

} // namespace kivotra
