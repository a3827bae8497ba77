/*
 * Runs the SNTP client code against a small server on the local machine and checks the measured
 * offset and delay, the setting of the clock, and which answers are dropped. QuerySntp is checked
 * on its returned numbers, while SynchronizeClock is checked through a FakeClockSetter, created
 * before the call, whose list of times shows whether the clock would have changed. The last table
 * feeds plain address lists to EndsWithNetworkAddress and needs no network.
 */
#include "network/NetworkAddress.h"
#include "network/Sntp.h"
#include "support/FakeClockSetter.h"
#include "support/LocalSntpServer.h"

#include <QTest>
#include <QUdpSocket>

using namespace kivotra;
using namespace kivotra::test;

// Lets the enum travel inside a QVariant, which addColumn and QFETCH need for a column of this
// type.
Q_DECLARE_METATYPE(LocalSntpServer::Answer)

class TstSntp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offsetAndDelayComeFromTheFourStamps()
    {
        const qint64 hour = 3600 * 1000;
        // The 120 lies above the limit of 100 put on delayMs below, so counting the server's
        // holding time as delay would fail the test.
        LocalSntpServer server(hour, LocalSntpServer::Answer::Proper, 120);
        const std::optional<SntpAnswer> answer = QuerySntp("127.0.0.1", server.port());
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
        // A negative offset of 5,400,000 ms covers moving the clock back as well as forward.
        const qint64 behind = -90 * 60 * 1000;
        LocalSntpServer server(behind);
        SynchronizeClock("localhost", server.port());
        QCOMPARE(clock.set().size(), 1);
        const qint64 expected = QDateTime::currentDateTimeUtc().addMSecs(behind).toMSecsSinceEpoch();
        QVERIFY(qAbs(clock.set()[0].toMSecsSinceEpoch() - expected) < 1000);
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
        FakeClockSetter clock;
        LocalSntpServer server(3600 * 1000, answer);
        SynchronizeClock("127.0.0.1", server.port());
        QVERIFY(clock.set().isEmpty());
        // One request proves that the server was asked, so the clock stayed unset because of the
        // answer and not for want of a query.
        QCOMPARE(server.requests(), 1);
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
        // Port 0 lets the system pick a free port. The number must be read before close(), which
        // gives the port up.
        QVERIFY(unused.bind(QHostAddress::LocalHost, 0));
        const quint16 port = unused.localPort();
        unused.close();
        SynchronizeClock(host, port);
        QVERIFY(clock.set().isEmpty());
    }

    void networkAddressIsTheLastIPv4One_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<bool>("networked");
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("loopback") << QStringList{"127.0.0.1"} << false;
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

QTEST_GUILESS_MAIN(TstSntp)
#include "tst_sntp.moc"
