/*
 * Checks the online update from the version announcement to the replaced program, with a local
 * server as the update host and a small script as the installed program. The unsigned information
 * file only says that a newer version exists; whether a file gets in is decided by the signed
 * manifest, which is fetched before the program. Before each test, init() builds fresh folders, a
 * server, the program and the configured key, and cleanup() takes them down. The addresses and the
 * backup copy are also tested on their own.
 */
#include "Signing.h"
#include "network/OnlineUpgrade.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "support/FileBytes.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QByteArray Installed = "#!/bin/sh\necho installed version\n";
const QByteArray Newer = "#!/bin/sh\necho newer version\n";

} // namespace

// Qt calls a data function before init() runs for its first row, so data functions must not touch
// the folders or the server, which do not exist then. The key pairs are made with the object and
// can be used there.
class TstOnlineUpgrade : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolders> folders;
    std::unique_ptr<LocalHttpServer> server;
    QString program;
    signing::KeyPair maker = signing::MakeKeyPair();
    signing::KeyPair other = signing::MakeKeyPair();

    // The endpoint announces version 99 and serves `served` as the program
    // file with `manifest` beside it (none when empty).
    void publish(const QByteArray &served, const QByteArray &manifest)
    {
        // The announced 99 is independent of the version in the manifest; the tests let the two
        // differ to show which one counts.
        server->publish("/shop/update/kivotra.inf", "[Update]\r\nVersion=99\r\n");
        server->publish("/shop/upfile/kivotra", served);
        // An unpublished manifest makes the server answer 404 for it.
        if (!manifest.isEmpty())
            server->publish("/shop/upfile/kivotra.manifest", manifest);
    }
    QByteArray manifestOf(const QString &artifact, int version, const QByteArray &data,
                          const QByteArray &secretKey) const
    {
        return signing::SignManifest(signing::ManifestOf(artifact, version, data), secretKey);
    }
    // The address has a folder and a final slash, so the tests also cover an update host that is
    // not at the root of its server.
    QString endpoint() const { return server->url("/shop/").toString(); }

private Q_SLOTS:
    void init()
    {
        // The folders come first, because the program and the settings file written below lie in
        // them.
        folders = std::make_unique<TestFolders>();
        server = std::make_unique<LocalHttpServer>();
        program = folders->file("kivotra");
        writeFile(program, Installed);
        // A newly written file is not executable. The bits are set so that a test can check that
        // the replacement keeps them.
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner | QFile::ExeUser);
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
    }
    void cleanup()
    {
        // Runs after each row, failed ones included, so the list of requested paths starts empty
        // in the next one.
        server.reset();
        folders.reset();
    }

    void aSignedNewVersionReplacesTheProgram()
    {
        // One above the installed version is the smallest that may get in. It is accepted although
        // the announcement says 99.
        publish(Newer, manifestOf("kivotra", InstalledUpdateVersion + 1, Newer, maker.secretKey));
        // An older backup is put in place first, so the update also has to overwrite an existing
        // copy.
        QDir().mkpath(folders->file("backup"));
        writeFile(folders->file("backup/kivotra"), "an older copy");

        QCOMPARE(NewerPublishedVersion(endpoint(), "kivotra"), std::optional<int>(99));
        const UpgradeResult result = InstallUpdate(endpoint(), program);
        QCOMPARE(result.outcome, UpgradeOutcome::Replaced);
        QVERIFY(!result.failed);
        QCOMPARE(readFile(program), Newer);
        QVERIFY(QFile::permissions(program) & QFile::ExeOwner);
        // The backup now holds the version that was just replaced, not the older copy.
        QCOMPARE(readFile(folders->file("backup/kivotra")), Installed);
        // The information file is requested once, by the check for a newer version; InstallUpdate
        // does not read it again. The manifest comes before the program, so a bad one saves the
        // larger download.
        QCOMPARE(
            server->requested,
            QStringList({"/shop/update/kivotra.inf", "/shop/upfile/kivotra.manifest", "/shop/upfile/kivotra"}));
        // Nothing of the download is left beside the program (Kivotra.ini was there before).
        const QStringList files = QDir(folders->program()).entryList(QDir::Files);
        QCOMPARE(QSet<QString>(files.begin(), files.end()), QSet<QString>({"Kivotra.ini", "kivotra"}));
    }

    // Whoever answers for the update host (announcing version 99 in the
    // information file) cannot replace the program: only a file whose manifest,
    // signed by the configured key, names this program, a version newer than
    // this build and the file's own size and hash gets in, and a file over the
    // cap is dropped while it streams. Nothing is fetched that would be
    // refused anyway.
    void anythingButANewerBuildSignedAsSuchIsRefused_data()
    {
        QTest::addColumn<QByteArray>("served");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QByteArray>("iniKey");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<bool>("fileFetched");
        const int newer = InstalledUpdateVersion + 1;
        const qint64 cap = 1 << 20;
        // The literal is split because E is a hexadecimal digit: written in one piece, the escape
        // would run on and take in the E of ELF.
        const QByteArray sms = "\x7f"
                               "ELF the SMS library";
        // fileFetched is false where the manifest alone is reason enough to refuse; the program
        // must then not even be requested.
        QTest::newRow("an older build, signed")
            << Newer << manifestOf("kivotra", InstalledUpdateVersion - 1, Newer, maker.secretKey)
            << maker.publicKey << cap << false;
        QTest::newRow("this very version, signed")
            << Newer << manifestOf("kivotra", InstalledUpdateVersion, Newer, maker.secretKey) << maker.publicKey
            << cap << false;
        // Signature, version, size and hash are all in order here. The name of another artifact is
        // what keeps a genuine library from being installed as the program.
        QTest::newRow("the SMS library's signed manifest")
            << sms << manifestOf("surem.so", newer, sms, maker.secretKey) << maker.publicKey << cap << false;
        // The file served is one byte longer than its manifest says, which can show only once the
        // file is fetched.
        QTest::newRow("a manifest of another size")
            << Newer + "x" << manifestOf("kivotra", newer, Newer, maker.secretKey) << maker.publicKey << cap
            << true;
        // "evil!" has five characters like "newer", so the size still agrees and the hash has to
        // catch the change.
        QTest::newRow("a manifest of another hash")
            << QByteArray(Newer).replace("newer", "evil!") << manifestOf("kivotra", newer, Newer, maker.secretKey)
            << maker.publicKey << cap << true;
        QTest::newRow("no manifest") << Newer << QByteArray() << maker.publicKey << cap << false;
        // The maker did sign these bytes, but a signature over the file carries no name and no
        // version, so it cannot take the place of a manifest.
        QTest::newRow("the file's bare signature")
            << Newer << signing::SignDetached(Newer, maker.secretKey) << maker.publicKey << cap << false;
        QTest::newRow("signed by another key")
            << Newer << manifestOf("kivotra", newer, Newer, other.secretKey) << maker.publicKey << cap << false;
        QTest::newRow("another key in the settings")
            << Newer << manifestOf("kivotra", newer, Newer, maker.secretKey) << other.publicKey << cap << false;
        QTest::newRow("no key in the settings")
            << Newer << manifestOf("kivotra", newer, Newer, maker.secretKey) << QByteArray() << cap << false;
        // The cap is one byte below the file's size, while the manifest is fully valid.
        QTest::newRow("oversized") << Newer << manifestOf("kivotra", newer, Newer, maker.secretKey)
                                   << maker.publicKey << qint64(Newer.size() - 1) << true;
    }
    void anythingButANewerBuildSignedAsSuchIsRefused()
    {
        QFETCH(QByteArray, served);
        QFETCH(QByteArray, manifest);
        QFETCH(QByteArray, iniKey);
        QFETCH(qint64, cap);
        QFETCH(bool, fileFetched);
        // Replaces the key that init() wrote.
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(iniKey));
        publish(served, manifest);
        const UpgradeResult result = InstallUpdate(endpoint(), program, cap);
        QCOMPARE(result.outcome, UpgradeOutcome::Refused);
        QVERIFY(result.failed);
        QVERIFY(!result.message.isEmpty());
        QCOMPARE(readFile(program), Installed);
        // A refusal must come before the backup is made, so a refused update leaves no copy
        // behind.
        QVERIFY(!QFile::exists(folders->file("backup/kivotra")));
        QCOMPARE(server->requested.contains("/shop/upfile/kivotra"), fileFetched);
    }

    // The check itself fails silently and fetches nothing but the information.
    void noNewerVersionIsFound_data()
    {
        QTest::addColumn<QByteArray>("info");
        // The empty value leaves the information file unpublished, so the check meets a 404.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("same version") << QByteArray("Version=" + QByteArray::number(InstalledUpdateVersion));
        QTest::newRow("older version") << QByteArray("Version=3\n");
        QTest::newRow("no version") << QByteArray("Name=kivotra\n");
    }
    void noNewerVersionIsFound()
    {
        QFETCH(QByteArray, info);
        if (!info.isEmpty())
            server->publish("/shop/update/kivotra.inf", info);
        QCOMPARE(NewerPublishedVersion(endpoint(), "kivotra"), std::nullopt);
        QCOMPARE(server->requested, QStringList({"/shop/update/kivotra.inf"}));
        // An empty endpoint gives no version and sends no request: the count below stays at the
        // one from the first call.
        QCOMPARE(NewerPublishedVersion(QString(), "kivotra"), std::nullopt);
        QCOMPARE(server->requested.size(), 1);
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("upfile");
        // The information file's name is the program's in lower case with its extension changed to
        // inf, while the download keeps the name as it is, with capitals and extension.
        QTest::newRow("windows name") << "http://up.example.kr"
                                      << "Kivotra.exe"
                                      << "http://up.example.kr/update/kivotra.inf"
                                      << "http://up.example.kr/upfile/Kivotra.exe";
        // A host without a scheme gets https, whereas an explicit http, as in the row above, is
        // kept.
        QTest::newRow("bare host") << "up.example.kr"
                                   << "kivotra"
                                   << "https://up.example.kr/update/kivotra.inf"
                                   << "https://up.example.kr/upfile/kivotra";
        // The final slash of the folder must not be doubled when the path is added.
        QTest::newRow("folder") << "https://example.kr/kivotra/"
                                << "kivotra"
                                << "https://example.kr/kivotra/update/kivotra.inf"
                                << "https://example.kr/kivotra/upfile/kivotra";
    }
    void addresses()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, file);
        QFETCH(QString, info);
        QFETCH(QString, upfile);
        QCOMPARE(UpdateInfoUrl(endpoint, file).toString(), info);
        QCOMPARE(UpdateFileUrl(endpoint, file).toString(), upfile);
    }

    void theBackupCopyReplacesAnOlderOne()
    {
        // The folder is passed with its final slash and the file name apart. No backup folder
        // exists yet, so the call has to create it.
        QVERIFY(CopyToBackupFolder(folders->program() + "/", "kivotra"));
        QCOMPARE(readFile(folders->file("backup/kivotra")), Installed);
        writeFile(program, Newer);
        // The second copy must overwrite the first. QFile::copy by itself refuses to replace an
        // existing file.
        QVERIFY(CopyToBackupFolder(folders->program() + "/", "kivotra"));
        QCOMPARE(readFile(folders->file("backup/kivotra")), Newer);
        // A source that does not exist is reported as false.
        QVERIFY(!CopyToBackupFolder(folders->program() + "/", "missing"));
    }
};

QTEST_GUILESS_MAIN(TstOnlineUpgrade)
#include "tst_onlineupgrade.moc"
