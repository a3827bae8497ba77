#include "foundation/Clock.h"
#include "foundation/NetworkAddress.h"
#include "foundation/Sntp.h"

#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>
#include <QtEndian>

using namespace kivotra;

namespace {

// Records the time the program would set; the machine's clock stays as it is.
class FakeClockSetter final : public SystemClockSetter {
public:
    FakeClockSetter() { SystemClockSetter::install(this); }
    ~FakeClockSetter() override { SystemClockSetter::install(nullptr); }
    bool setSystemTime(const QDateTime &utc) override
    {
        set.append(utc);
        return true;
    }
    QList<QDateTime> set;
};

quint64 ntpStamp(const QDateTime &utc)
{
    const qint64 ms = utc.toMSecsSinceEpoch();
    return (quint64(ms / 1000 + 2208988800LL) << 32) | ((quint64(ms % 1000) << 32) / 1000);
}

// A time server on loopback whose clock runs `ahead` ms before this
// computer's and that takes `holdMs` between receiving and answering.
class LocalSntpServer : public QObject {
public:
    enum class Answer { Proper, OtherRequest, Unsynchronised, KissOfDeath, Silent };

    explicit LocalSntpServer(qint64 ahead, Answer answer = Answer::Proper, int holdMs = 0)
        : m_ahead(ahead), m_answer(answer), m_holdMs(holdMs)
    {
        QVERIFY(m_socket.bind(QHostAddress::LocalHost, 0));
        connect(&m_socket, &QUdpSocket::readyRead, this, &LocalSntpServer::answer);
    }
    quint16 port() const { return m_socket.localPort(); }
    int requests = 0;

private:
    void answer()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram request = m_socket.receiveDatagram();
            ++requests;
            const QDateTime received = QDateTime::currentDateTimeUtc().addMSecs(m_ahead);
            if (m_answer == Answer::Silent || request.data().size() < 48)
                continue;
            QTest::qSleep(m_holdMs);
            QByteArray reply(48, '\0');
            reply[0] = char(m_answer == Answer::Unsynchronised ? 0xE4 : 0x24); // leap, version 4, server
            reply[1] = char(m_answer == Answer::KissOfDeath ? 0 : 2);
            const QByteArray origin = request.data().mid(40, 8);
            reply.replace(24, 8, m_answer == Answer::OtherRequest ? QByteArray(8, '\x11') : origin);
            qToBigEndian(ntpStamp(received), reply.data() + 32);
            qToBigEndian(ntpStamp(QDateTime::currentDateTimeUtc().addMSecs(m_ahead)), reply.data() + 40);
            m_socket.writeDatagram(reply, request.senderAddress(), request.senderPort());
        }
    }

    QUdpSocket m_socket;
    qint64 m_ahead;
    Answer m_answer;
    int m_holdMs;
};

// Runs the query from a helper thread so the server can answer in this one.
std::optional<SntpAnswer> queryLocal(quint16 port)
{
    std::optional<SntpAnswer> answer;
    std::unique_ptr<QThread> thread(QThread::create([&] { answer = QuerySntp("127.0.0.1", port); }));
    thread->start();
    if (!QTest::qWaitFor([&] { return thread->isFinished(); }, 5000))
        qFatal("The time query did not end");
    return answer;
}

} // namespace

// Lets the enum travel through QTest::addColumn and QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(LocalSntpServer::Answer)

class TstSntp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offsetAndDelayComeFromTheFourStamps()
    {
        const qint64 hour = 3600 * 1000;
        LocalSntpServer server(hour, LocalSntpServer::Answer::Proper, 120);
        const std::optional<SntpAnswer> answer = queryLocal(server.port());
        QVERIFY(answer);
        QVERIFY2(qAbs(answer->offsetMs - hour) < 100, qPrintable(QString::number(answer->offsetMs)));
        // The server's own holding time is not network delay.
        QVERIFY2(answer->delayMs >= 0 && answer->delayMs < 100, qPrintable(QString::number(answer->delayMs)));
        const qint64 expected = QDateTime::currentDateTimeUtc().addMSecs(hour).toMSecsSinceEpoch();
        QVERIFY(qAbs(answer->clockTime().toMSecsSinceEpoch() - expected) < 1000);
    }

    void theClockIsSetThroughTheInstalledSetter()
    {
        FakeClockSetter clock;
        const qint64 behind = -90 * 60 * 1000;
        LocalSntpServer server(behind);
        std::unique_ptr<QThread> thread(QThread::create([&] { SynchronizeClock("127.0.0.1", server.port()); }));
        thread->start();
        QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 5000);
        QCOMPARE(clock.set.size(), 1);
        const qint64 expected = QDateTime::currentDateTimeUtc().addMSecs(behind).toMSecsSinceEpoch();
        QVERIFY(qAbs(clock.set[0].toMSecsSinceEpoch() - expected) < 1000);
    }

    void answersNotToTrustAreIgnored_data()
    {
        QTest::addColumn<LocalSntpServer::Answer>("answer");
        QTest::newRow("another request's") << LocalSntpServer::Answer::OtherRequest;
        QTest::newRow("unsynchronised server") << LocalSntpServer::Answer::Unsynchronised;
        QTest::newRow("kiss of death") << LocalSntpServer::Answer::KissOfDeath;
        QTest::newRow("no answer") << LocalSntpServer::Answer::Silent;
    }
    void answersNotToTrustAreIgnored()
    {
        QFETCH(LocalSntpServer::Answer, answer);
        LocalSntpServer server(3600 * 1000, answer);
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!queryLocal(server.port()));
        QCOMPARE(server.requests, 1);
        QVERIFY(waited.elapsed() < 2000);
    }

    void failuresSetNothing_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("no host") << "";
        QTest::newRow("unknown host") << "no-such-host.invalid";
        QTest::newRow("nobody listening") << "127.0.0.1";
    }
    void failuresSetNothing()
    {
        QFETCH(QString, host);
        FakeClockSetter clock;
        QUdpSocket unused; // a port that is surely closed once released
        QVERIFY(unused.bind(QHostAddress::LocalHost, 0));
        const quint16 port = unused.localPort();
        unused.close();
        SynchronizeClock(host, port);
        QVERIFY(clock.set.isEmpty());
    }

    // The last IPv4 address in the list decides. IPv6 addresses are passed over, so a list holding
    // only those counts as not networked.
    void networkAddressIsTheLastIPv4One_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<bool>("networked");
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("loopback") << QStringList{"127.0.0.1"} << false;
        // The whole 127 block is loopback, not just 127.0.0.1.
        QTest::newRow("debian host name") << QStringList{"127.0.1.1"} << false;
        QTest::newRow("lan") << QStringList{"192.168.0.12"} << true;
        QTest::newRow("lan then loopback") << QStringList{"192.168.0.12", "127.0.0.1"} << false;
        QTest::newRow("loopback then lan") << QStringList{"127.0.0.1", "10.1.2.3"} << true;
        QTest::newRow("ipv6 after lan") << QStringList{"10.1.2.3", "fe80::1"} << true;
        QTest::newRow("ipv6 only") << QStringList{"2001:db8::5"} << false;
    }
    void networkAddressIsTheLastIPv4One()
    {
        QFETCH(QStringList, addresses);
        QFETCH(bool, networked);
        QList<QHostAddress> list;
        for (const QString &a : addresses)
            list.append(QHostAddress(a));
        QCOMPARE(EndsWithNetworkAddress(list), networked);
    }
};

// No widgets are used, so the test runs without a display.
QTEST_GUILESS_MAIN(TstSntp)
#include "tst_sntp.moc"
