/*
 * Runs a UDP loop on its own thread that answers time requests from a shifted clock, or departs
 * from a proper reply in the way the chosen Answer asks. The constructor returns only once the
 * socket is bound, so the port is known, and the destructor waits for the loop to end.
 */
#include "support/LocalSntpServer.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

namespace kivotra::test {

namespace {
// Seconds since 1900 go in the upper 32 bits and the fraction of a second in the lower: 500 ms
// becomes 0x80000000.
quint64 ntpStamp(const QDateTime &utc)
{
    const qint64 ms = utc.toMSecsSinceEpoch();
    return (quint64(ms / 1000 + 2208988800LL) << 32) | ((quint64(ms % 1000) << 32) / 1000);
}
} // namespace

LocalSntpServer::LocalSntpServer(qint64 aheadMs, Answer answer, int holdMs)
    : m_ahead(aheadMs), m_answer(answer), m_holdMs(holdMs)
{
    start();
    m_listening.acquire();
}

LocalSntpServer::~LocalSntpServer()
{
    m_stop.storeRelease(1);
    wait();
}

void LocalSntpServer::run()
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        qFatal("LocalSntpServer: cannot bind on loopback");
    m_port = socket.localPort();
    m_listening.release();
    while (!m_stop.loadAcquire()) {
        // Waits at most 20 ms at a time so that a stop request is noticed soon.
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(20))
            continue;
        const QNetworkDatagram request = socket.receiveDatagram();
        m_requests.fetchAndAddRelease(1);
        const QDateTime received = QDateTime::currentDateTimeUtc().addMSecs(m_ahead);
        if (m_answer == Answer::Silent || request.data().size() < 48)
            continue;
        QThread::msleep(m_holdMs);
        QByteArray reply(48, '\0');
        reply[0] = char(m_answer == Answer::Unsynchronised ? 0xE4 : 0x24); // leap, version 4, server
        reply[1] = char(m_answer == Answer::KissOfDeath ? 0 : 2);          // stratum
        // A client matches a reply to its request by its own transmit stamp, returned here; eight
        // fixed bytes make the reply belong to another request.
        reply.replace(24, 8, m_answer == Answer::OtherRequest ? QByteArray(8, '\x11') : request.data().mid(40, 8));
        qToBigEndian(ntpStamp(received), reply.data() + 32);
        qToBigEndian(ntpStamp(QDateTime::currentDateTimeUtc().addMSecs(m_ahead)), reply.data() + 40);
        socket.writeDatagram(reply, request.senderAddress(), request.senderPort());
    }
}

} // namespace kivotra::test
