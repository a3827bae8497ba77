// TLS between counter and server, against a real server with a certificate
// signed by an authority the test makes itself (openssl).
#include "store/CreateDB.h"
#include "store/DataAlias.h"
#include "store/StoreError.h"
#include "support/PostgresServer.h"
#include "support/TestFolders.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// An authority's certificate and key, and a server certificate for
// "localhost" signed by it, in the folder.
struct Authority {
    // Paths of the two files, not their contents.
    QString certificate, key;
};

// Returns false when the program cannot be started, takes longer than 30 seconds or ends with an
// error, and logs what it printed. The channels are merged because openssl reports its errors on
// the error channel.
bool openssl(const QStringList &arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning().noquote() << "openssl" << arguments.join(' ') << p.readAll();
        return false;
    }
    return true;
}

// Makes a self-signed certificate. It throws instead of using a Qt Test check because it runs
// while the test object is being built, outside any test function. The key has no passphrase, so
// openssl does not stop to ask for one.
Authority makeAuthority(const QTemporaryDir &dir, const QString &name)
{
    const Authority ca{dir.filePath(name + ".crt"), dir.filePath(name + ".key")};
    if (!openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  ca.key, "-out", ca.certificate, "-days", "2", "-subj", "/CN=" + name}))
        throw std::runtime_error("no authority");
    return ca;
}

// First makes a key and a signing request, then has the authority sign it; the second step runs
// only if the first succeeded.
PostgresServer::Tls makeServerCertificate(const QTemporaryDir &dir, const Authority &ca)
{
    const PostgresServer::Tls files{dir.filePath("server.crt"), dir.filePath("server.key")};
    QFile ext(dir.filePath("san.ext"));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=DNS:localhost\n") < 0)
        throw std::runtime_error("no extension file");
    // Closing writes the buffered text out; openssl would otherwise read an empty file.
    ext.close();
    if (!openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  files.key, "-out", dir.filePath("server.csr"), "-subj", "/CN=localhost"})
        || !openssl({"x509", "-req", "-in", dir.filePath("server.csr"), "-CA", ca.certificate, "-CAkey", ca.key,
                     "-CAcreateserial", "-out", files.certificate, "-days", "2", "-extfile", ext.fileName()}))
        throw std::runtime_error("no server certificate");
    return files;
}

} // namespace

// The order of the members matters. They are built from top to bottom: the folder, the authorities
// that write into it, then the server that needs a certificate signed by the first. They are
// destroyed in reverse, so the folder outlives the server.
class TstServerTls : public QObject {
    Q_OBJECT

    QTemporaryDir m_certs;
    Authority m_shopCa = makeAuthority(m_certs, "ShopCA");
    // Signs nothing; it only serves as an authority the server's certificate does not come from.
    Authority m_otherCa = makeAuthority(m_certs, "OtherCA");
    // Listens on TCP because PostgreSQL does not use TLS over a Unix socket.
    PostgresServer m_server{PostgresServer::Commits::Throwaway, PostgresServer::Listen::Loopback,
                            makeServerCertificate(m_certs, m_shopCa)};

    // Sets verify-full explicitly, since a loopback host gets no mode by default and would connect
    // without the checks tested here.
    ServerAlias alias(const QString &host, const QString &rootCert)
    {
        ServerAlias a = m_server.loopbackAlias("shop");
        a.host = host;
        a.sslMode = "verify-full";
        a.sslRootCert = rootCert;
        return a;
    }

private Q_SLOTS:
    void initTestCase() { m_server.emptyDatabase("shop"); }
    void cleanup() { CloseStore(); }

    void aCounterTrustingTheShopsAuthorityConnectsEncrypted()
    {
        TestFolders folders;
        RegisterServerAlias("Kivotra", alias("localhost", m_shopCa.certificate));
        const StoreStart start = CreateMissingTables();
        QVERIFY2(start, qPrintable(start.failure));
        QSqlQuery q(Store());
        // Asks the server about this very connection, so the answer does not rest on what the
        // client was told to do.
        QVERIFY(q.exec("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()") && q.next());
        QCOMPARE(q.value(0).toBool(), true);
    }

    // Each row spoils one thing only: the first trusts the wrong authority under the right name,
    // the second trusts the right authority but reaches the same server under a name its
    // certificate lacks.
    void aWrongCertificateIsRefused_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("otherAuthority");
        QTest::newRow("another authority") << "localhost" << true;
        QTest::newRow("another host name") << "127.0.0.1" << false;
    }
    void aWrongCertificateIsRefused()
    {
        QFETCH(QString, host);
        QFETCH(bool, otherAuthority);
        TestFolders folders;
        RegisterServerAlias("Kivotra", alias(host, otherAuthority ? m_otherCa.certificate : m_shopCa.certificate));
        const StoreStart start = CreateMissingTables();
        QVERIFY(!start);
        QVERIFY2(start.failure.contains("서버의 인증서를 믿을 수 없습니다"), qPrintable(start.failure));
        // The message also names host, port and database, so the user can tell which server was
        // refused.
        QVERIFY(start.failure.contains(QString("%1:%2/shop").arg(host).arg(m_server.port())));
    }
};

QTEST_GUILESS_MAIN(TstServerTls)
#include "tst_servertls.moc"
