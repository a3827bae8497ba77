/*
 * Follows a server alias from the registry entry to the ServerAlias read back, and on to the start
 * of the program. RegisterServerAlias() writes the entry, GetAliasServer() reads and checks it,
 * and throws a StoreError when it cannot be used. CreateMissingTables() reports the same trouble
 * as a failure text. Every test has its own TestFolders and thus starts with a registry of its
 * own.
 */
#include "settings/IniFile.h"
#include "store/CreateDB.h"
#include "store/DataAlias.h"
#include "store/StoreError.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

class TstServerAlias : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sqliteAliasNamesNoServer()
    {
        TestFolders folders;
        EnsureDataAlias("Kivotra");
        // An alias without a server is a normal case: the result is empty and nothing is thrown.
        QCOMPARE(GetAliasServer("Kivotra").has_value(), false);
    }

    void serverAliasIsRead()
    {
        TestFolders folders;
        // The values are host, port, database, user and password, in that order. The port differs
        // from PostgreSQL's usual 5432, so a default put in its place would show.
        RegisterServerAlias("Kivotra", {"db.shop.lan", 6543, "shop", "counter", {}});
        // Looked up in small letters although registered with a capital: alias names match in any
        // case.
        const std::optional<ServerAlias> server = GetAliasServer("kivotra");
        QVERIFY(server);
        QCOMPARE(server->host, QString("db.shop.lan"));
        QCOMPARE(server->port, 6543);
        QCOMPARE(server->database, QString("shop"));
        QCOMPARE(server->user, QString("counter"));
        QVERIFY(server->password.isEmpty());
        // The shop's other files stay in Data beside the program.
        const AliasDataPath data = GetAliasDataPath("Kivotra");
        QCOMPARE(data.problem, AliasDataPath::Problem::None);
        QCOMPARE(data.path, folders.file("Data"));
    }

    void passwordOnlyInARegistryOfItsOwner()
    {
        TestFolders folders;
        RegisterServerAlias("Kivotra", {"db", 5432, "shop", "counter", "s3cret"});
        const QString registry = AliasRegistryPath();
        // Once a password is written, neither the group nor others may read the registry.
        QCOMPARE(QFile::permissions(registry) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        QCOMPARE(GetAliasServer("Kivotra")->password, QString("s3cret"));

        // Opens the file to others after the fact, as a careless copy or chmod might; the check
        // therefore has to happen at reading too.
        QVERIFY(QFile::setPermissions(registry, QFile::permissions(registry) | QFile::ReadOther));
        // The exception is caught by hand because its text matters: it must name the remedy and
        // must not repeat the password.
        try {
            GetAliasServer("Kivotra");
            QFAIL("a password others can read was taken");
        } catch (const StoreError &e) {
            QVERIFY(e.message().contains("chmod 600"));
            QVERIFY(!e.message().contains("s3cret"));
        }
    }

    // Encrypted and checked unless the link never leaves the machine.
    void tlsByDefaultOffTheMachine_data()
    {
        // An empty mode means that none is set. A host beginning with a slash is the folder of a
        // Unix socket, as in libpq.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("mode");
        QTest::newRow("socket folder") << "/run/postgresql"
                                       << "";
        QTest::newRow("localhost") << "localhost"
                                   << "";
        QTest::newRow("loopback") << "127.0.0.1"
                                  << "";
        QTest::newRow("loopback v6") << "::1"
                                     << "";
        QTest::newRow("host name") << "db.shop.lan"
                                   << "verify-full";
        QTest::newRow("address") << "192.168.0.10"
                                 << "verify-full";
    }
    void tlsByDefaultOffTheMachine()
    {
        QFETCH(QString, host);
        QFETCH(QString, mode);
        TestFolders folders;
        // No mode is given here, so what comes back is the default chosen for the host.
        RegisterServerAlias("Kivotra", {host, 5432, "shop", "counter", {}});
        QCOMPARE(GetAliasServer("Kivotra")->sslMode, mode);
    }

    void tlsKeysAreRead()
    {
        TestFolders folders;
        RegisterServerAlias("Kivotra",
                            {"db.shop.lan", 5432, "shop", "counter", {}, "require", "/etc/shop ca.crt"});
        // A mode written in the entry wins over the default, which would be verify-full for this
        // host. The blank in the certificate path must survive as well.
        QCOMPARE(GetAliasServer("Kivotra")->sslMode, QString("require"));
        QCOMPARE(GetAliasServer("Kivotra")->sslRootCert, QString("/etc/shop ca.crt"));
        // Writing accepts this unknown mode; only reading refuses it.
        RegisterServerAlias("Kivotra", {"db.shop.lan", 5432, "shop", "counter", {}, "secure", {}});
        QVERIFY_THROWS_EXCEPTION(StoreError, GetAliasServer("Kivotra"));
    }

    void incompleteEntryIsRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("no database") << "DATABASE"
                                     << "";
        QTest::newRow("no host") << "HOST"
                                 << "";
        // Port numbers end at 65535.
        QTest::newRow("port out of range") << "PORT"
                                           << "70000";
    }
    void incompleteEntryIsRefused()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        TestFolders folders;
        RegisterServerAlias("Kivotra", {"db", 5432, "shop", "counter", {}});
        // Spoils a single key of an otherwise valid entry, so the refusal can only come from that
        // key.
        QVERIFY(IniFile(AliasRegistryPath()).writeString("Kivotra", key, value));
        QVERIFY_THROWS_EXCEPTION(StoreError, GetAliasServer("Kivotra"));
        // The start ends with the message and opens nothing.
        const StoreStart start = CreateMissingTables();
        QVERIFY(!start);
        // The message names the registry, so the user knows which file to correct.
        QVERIFY(start.failure.contains(AliasRegistryPath()));
    }

    void unreachableServerEndsTheStart()
    {
        TestFolders folders;
        // The host is a folder where no server has its socket, so the attempt fails at once and
        // needs no network.
        RegisterServerAlias("Kivotra", {folders.config(), 1, "shop", "counter", "s3cret"});
        const StoreStart start = CreateMissingTables();
        QVERIFY(!start);
        QVERIFY(start.failure.startsWith("데이터 서버에 연결할 수 없습니다."));
        QVERIFY(!start.failure.contains("s3cret"));
        // The failed connection must be removed again, not left registered under the name the
        // store uses.
        QVERIFY(!QSqlDatabase::contains(QLatin1String(StoreConnectionName)));
    }
};

QTEST_GUILESS_MAIN(TstServerAlias)
#include "tst_serveralias.moc"
