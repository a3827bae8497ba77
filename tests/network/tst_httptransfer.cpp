/*
 * Runs single HTTP transfers against a local server and checks how each one ends: with its whole
 * body, or with a specific failure and nothing to save. Limits such as the size cap, the stall
 * timeout and the deadline are set before run(), which returns whether the transfer succeeded;
 * failure, body, size and hash are read afterwards. Signal spies follow the progress, and a peak
 * memory reading shows that a large body is not collected in memory.
 */
#include "network/HttpTransfer.h"
#include "support/LocalHttpServer.h"
#include "support/PeakMemory.h"
#include "support/TestFolders.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// Makes test content in which a lost, repeated or swapped block shows. The term i * 7 alone would
// repeat every 256 bytes; i / 251 shifts it, so byte 0 is 0 while byte 256 is 1792 + 1, which is 1
// as a byte.
QByteArray pattern(qsizetype size)
{
    // The bytes may start uninitialized because the loop writes each of them.
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    return data;
}

// An address on loopback where nothing listens.
QUrl refusingUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    // The port was free a moment ago and has no listener once the probe is closed, so a connection
    // to it is refused.
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/file").arg(port));
}

} // namespace

class TstHttpTransfer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failuresKeepNoBody_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<HttpTransfer::Failure>("failure");
        QTest::newRow("404") << "/missing" << HttpTransfer::Failure::HttpStatus;
        QTest::newRow("truncated") << "/truncated" << HttpTransfer::Failure::Truncated;
        QTest::newRow("stalled") << "/stalled" << HttpTransfer::Failure::Stalled;
        QTest::newRow("oversized") << "/big" << HttpTransfer::Failure::TooLarge;
        // The empty path and "ftp" are markers, which the test turns into a refusing address and
        // into a URL with a scheme other than HTTP.
        QTest::newRow("refused") << QString() << HttpTransfer::Failure::Unreachable;
        QTest::newRow("not an address") << "ftp" << HttpTransfer::Failure::BadAddress;
    }
    void failuresKeepNoBody()
    {
        QFETCH(QString, path);
        QFETCH(HttpTransfer::Failure, failure);
        LocalHttpServer server;
        // 200000 bytes lie below the cap of 250000 and 300000 above it, so the truncated and
        // stalled rows cannot end as too large.
        server.publish("/truncated", pattern(200000), LocalHttpServer::Serving::Truncated);
        server.publish("/stalled", pattern(200000), LocalHttpServer::Serving::Stalled);
        server.publish("/big", pattern(300000));
        HttpTransfer transfer;
        transfer.setMaxBytes(250000);
        // Short only where the stall is the point: a loaded machine may be slow.
        transfer.setStallTimeout(failure == HttpTransfer::Failure::Stalled ? 300 : 10000);
        const QUrl url = path.isEmpty() ? refusingUrl()
            : path == "ftp"             ? QUrl("ftp://127.0.0.1/file")
                                        : server.url(path);
        QVERIFY(!transfer.run(url));
        QCOMPARE(transfer.failure(), failure);
        // Whatever arrived before the failure is dropped; a caller cannot mistake a partial body
        // for a whole one.
        QVERIFY(transfer.body().isEmpty());
        TestFolders folders;
        const QString target = folders.file("target");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Saving after a failed run must report failure and must not even open the target for
        // writing, as that would empty the old file.
        QVERIFY(!transfer.saveTo(target));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    void aStatusFailureNamesItsStatusLine()
    {
        LocalHttpServer server;
        HttpTransfer transfer;
        QVERIFY(!transfer.run(server.url("/missing")));
        QCOMPARE(transfer.httpStatus(), 404);
        QVERIFY(transfer.errorText().startsWith("HTTP/1.1 404"));
    }

    // The cap holds while the body streams, also when no length is announced
    // beforehand: an over-long body never arrives in full.
    void theCapIsCheckedWhileStreaming()
    {
        LocalHttpServer server;
        server.publish("/big", pattern(4 * 1024 * 1024));
        HttpTransfer transfer;
        // The cap is 4194303 bytes, one less than the body, so the refusal has to come at the
        // exact limit.
        transfer.setMaxBytes(4 * 1024 * 1024 - 1);
        QVERIFY(!transfer.run(server.url("/big")));
        QCOMPARE(transfer.failure(), HttpTransfer::Failure::TooLarge);
        QVERIFY(transfer.size() < 4 * 1024 * 1024);
    }

    void aWholeBodyArrivesWithItsProgress()
    {
        LocalHttpServer server;
        const QByteArray data = pattern(700000);
        server.publish("/file", data);
        // No option is set for this: following a redirect is the default.
        server.redirect("/moved", server.url("/file"));
        HttpTransfer transfer;
        // The signals are emitted during run(), so the spies have to be attached before it.
        QSignalSpy begin(&transfer, &HttpTransfer::workBegin);
        QSignalSpy work(&transfer, &HttpTransfer::work);
        QSignalSpy sent(&transfer, &HttpTransfer::sent);
        QVERIFY2(transfer.run(server.url("/moved")), qPrintable(transfer.errorText()));
        QCOMPARE(transfer.body(), data);
        QCOMPARE(transfer.sha256(), QCryptographicHash::hash(data, QCryptographicHash::Sha256));
        // The redirect's own answer must not count as a start of work: there is one begin, with
        // the size of the final file.
        QCOMPARE(begin.size(), 1);
        QCOMPARE(begin.first().first().toLongLong(), qint64(data.size()));
        QCOMPARE(work.last().first().toLongLong(), qint64(data.size()));
        // The first request logged is the one for the original address, not for the redirect's
        // target.
        QVERIFY(sent.first().first().toString().startsWith("GET /moved HTTP/1.1"));

        TestFolders folders;
        QVERIFY(transfer.saveTo(folders.file("saved")));
        QFile saved(folders.file("saved"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), data);
    }

    // A body of 1 GiB without an announced length streams through a few
    // megabytes of memory, whether the cap stops it or it arrives whole.
    void memoryStaysFlatWhateverTheServerSends_data()
    {
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<HttpTransfer::Failure>("failure");
        // The cast comes first so that the product is computed in 64 bits; in the next row 2 GiB
        // is 2147483648, one more than a 32-bit int can hold.
        QTest::newRow("stopped at the cap") << qint64(256) * 1024 * 1024 << HttpTransfer::Failure::TooLarge;
        QTest::newRow("taken whole") << qint64(2) * 1024 * 1024 * 1024 << HttpTransfer::Failure::None;
    }
    void memoryStaysFlatWhateverTheServerSends()
    {
        QFETCH(qint64, cap);
        QFETCH(HttpTransfer::Failure, failure);
        constexpr qint64 Sent = qint64(1) << 30;
        LocalHttpServer server;
        server.stream("/endless", Sent);
        HttpTransfer transfer;
        transfer.setMaxBytes(cap);
        // The peak only ever rises, so without a reset an earlier test's peak could hide the
        // growth measured here.
        QVERIFY(ResetPeakMemory());
        const qint64 before = PeakMemoryBytes();
        // run() has to return true exactly in the row that expects no failure.
        QCOMPARE(transfer.run(server.url("/endless")), failure == HttpTransfer::Failure::None);
        const qint64 growth = PeakMemoryBytes() - before;
        QCOMPARE(transfer.failure(), failure);
        QVERIFY(transfer.size() <= cap);
        // 16 MiB is a 64th of the body sent: room for buffers, but far too little for a body kept
        // in memory.
        QVERIFY2(growth < 16 * 1024 * 1024, qPrintable(QString("peak grew by %1 bytes").arg(growth)));
        if (failure == HttpTransfer::Failure::None) {
            QCOMPARE(transfer.size(), Sent);
            QCOMPARE(transfer.sha256().size(), 32);
            TestFolders folders;
            QVERIFY(transfer.saveTo(folders.file("saved")));
            QCOMPARE(QFileInfo(folders.file("saved")).size(), Sent);
            // Measured from the same starting point, so this limit covers the transfer and the
            // saving together.
            QVERIFY2(PeakMemoryBytes() - before < 16 * 1024 * 1024, "saving read the body into memory");
        }
    }

    // A server that sends a byte now and then keeps the stall timeout from
    // ever firing; the deadline ends the transfer all the same.
    void theDeadlineEndsATrickle()
    {
        LocalHttpServer server;
        server.trickle("/slow", 100);
        HttpTransfer transfer;
        // The stall timeout is shorter than the deadline. A silent server would end the transfer
        // as stalled after 1000 ms, so reaching the deadline at 1500 ms proves that the arriving
        // bytes restarted the timer.
        transfer.setStallTimeout(1000);
        transfer.setDeadline(1500);
        QSignalSpy work(&transfer, &HttpTransfer::work);
        QVERIFY(!transfer.run(server.url("/slow")));
        QCOMPARE(transfer.failure(), HttpTransfer::Failure::Deadline);
        QVERIFY(work.size() > 1); // bytes kept coming, each within the stall timeout
    }

    // Not following redirects, a redirect is its status line.
    void aRedirectNotFollowedIsItsStatus()
    {
        LocalHttpServer server;
        server.publish("/file", "content");
        server.redirect("/moved", server.url("/file"));
        HttpTransfer transfer;
        transfer.setFollowRedirects(false);
        QVERIFY(!transfer.run(server.url("/moved")));
        QCOMPARE(transfer.failure(), HttpTransfer::Failure::HttpStatus);
        QCOMPARE(transfer.errorText(), QString("HTTP/1.1 302 Found"));
        // The target of the redirect was never asked for.
        QCOMPARE(server.requested, QStringList{"/moved"});
    }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TstHttpTransfer)
#include "tst_httptransfer.moc"
