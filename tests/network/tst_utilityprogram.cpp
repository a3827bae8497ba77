/*
 * Checks that the utility program is started only when a manifest signed with the maker's key
 * vouches for it, and that the download window puts in place a file which then passes the same
 * check. Each test works in fresh TestFolders, writes the maker's public key to the settings and
 * then calls StartUtility or clicks through a TFrmDownload. The utility is a shell script, and the
 * file it leaves behind is the proof that it ran. The download tests get their files from a local
 * HTTP server and read the window's messages from a ScriptedPrompter.
 */
#include "Signing.h"
#include "network/UtilityProgram.h"
#include "network/uDownload.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// A utility that leaves a mark in the folder it was started in.
const QByteArray Utility = "#!/bin/sh\necho started > started.txt\n";

// A failed QVERIFY in here marks the test as failed but returns only from this helper, so the
// calling test goes on. The execute bit is added to the permissions the file already has, because
// setPermissions replaces the whole set.
void writeFile(const QString &path, const QByteArray &data, bool executable = true)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner);
}

} // namespace

class TstUtilityProgram : public QObject {
    Q_OBJECT

    signing::KeyPair maker = signing::MakeKeyPair();
    // Its public half is not written to the settings, so a manifest signed with it is well formed
    // but comes from the wrong signer.
    signing::KeyPair other = signing::MakeKeyPair();

private Q_SLOTS:
    void aUtilityRunsOnlyWithTheMakersSignature_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("artifact");
        QTest::addColumn<QByteArray>("signingKey"); // empty: no manifest beside it
        QTest::addColumn<bool>("executable");
        QTest::addColumn<UtilityStart>("result");
        QTest::newRow("missing") << false << "mavkit.exe" << QByteArray() << true << UtilityStart::Missing;
        QTest::newRow("no manifest") << true << "mavkit.exe" << QByteArray() << true << UtilityStart::Refused;
        QTest::newRow("someone else's manifest")
            << true << "mavkit.exe" << other.secretKey << true << UtilityStart::Refused;
        // The signature is the maker's and the manifest covers the utility's own bytes; only the
        // artifact name differs, so the name alone must cause the refusal.
        QTest::newRow("the SMS library's manifest")
            << true << "surem.so" << maker.secretKey << true << UtilityStart::Refused;
        // Here the signature is good and only the execute bit is lacking, so the result is Failed,
        // not Refused.
        QTest::newRow("cannot be started")
            << true << "mavkit.exe" << maker.secretKey << false << UtilityStart::Failed;
        QTest::newRow("signed") << true << "mavkit.exe" << maker.secretKey << true << UtilityStart::Started;
    }
    void aUtilityRunsOnlyWithTheMakersSignature()
    {
        QFETCH(bool, present);
        QFETCH(QString, artifact);
        QFETCH(QByteArray, signingKey);
        QFETCH(bool, executable);
        QFETCH(UtilityStart, result);
        TestFolders folders;
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
        if (present)
            writeFile(UtilityPath(), Utility, executable);
        if (!signingKey.isEmpty())
            writeFile(UtilityPath() + ".manifest",
                      signing::SignManifest(signing::ManifestOf(artifact, 1, Utility), signingKey), false);

        const UtilityLaunch launch = StartUtility();
        QCOMPARE(launch.result, result);
        // Started and Missing are the two silent results. Refused and Failed carry a message,
        // which must name the utility's path.
        QCOMPARE(launch.message.isEmpty(), result == UtilityStart::Started || result == UtilityStart::Missing);
        if (result == UtilityStart::Refused || result == UtilityStart::Failed)
            QVERIFY(launch.message.contains(UtilityPath()));
        // The script runs in a process of its own, so its mark may appear a little after
        // StartUtility returns; hence the retrying check. The mark's place also shows which folder
        // the script was started in.
        if (result == UtilityStart::Started)
            QTRY_VERIFY(QFile::exists(folders.file("started.txt")));
        else
            QVERIFY(!QFile::exists(folders.file("started.txt")));
    }

    // From the download server into the program folder, then started.
    void aDownloadedUtilityStarts()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        LocalHttpServer server;
        server.publish("/kivotra/upfile/mavkit.exe", Utility);
        server.publish("/kivotra/upfile/mavkit.exe.manifest",
                       signing::SignManifest(signing::ManifestOf("mavkit.exe", 2, Utility), maker.secretKey));
        IniFile ini(SettingsFilePath());
        ini.writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
        // The host setting may carry a path: /kivotra here is put before /upfile/mavkit.exe. The
        // next test uses a host without one.
        ini.writeString("DOWNLOAD", "HOST", server.url("/kivotra").toString());

        TFrmDownload window(UtilityDownloadRequest());
        QCOMPARE(window.windowTitle(), QString("유틸리티 다운로드"));
        QCOMPARE(window.btnDown->text(), QString("전송 받기"));
        window.btnDown->click();
        // The message is checked without waiting, so the click has to return only after the
        // download has ended.
        QCOMPARE(prompter.shown, QStringList{"받기가  완료 되었습니다."});
        QCOMPARE(StartUtility().result, UtilityStart::Started);
        QTRY_VERIFY(QFile::exists(folders.file("started.txt")));
    }

    // Another of the maker's signed files served at the utility's address is
    // not taken for the utility.
    void anotherSignedArtifactIsNotTheUtility()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        LocalHttpServer server;
        // The literal is split because a hex escape takes in as many hex digits as follow, and the
        // E of ELF would be read as part of \x7f.
        const QByteArray sms = "\x7f"
                               "ELF the SMS library";
        server.publish("/upfile/mavkit.exe", sms);
        server.publish("/upfile/mavkit.exe.manifest",
                       signing::SignManifest(signing::ManifestOf("surem.so", 2, sms), maker.secretKey));
        IniFile ini(SettingsFilePath());
        ini.writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
        ini.writeString("DOWNLOAD", "HOST", server.url().toString());
        TFrmDownload window(UtilityDownloadRequest());
        window.btnDown->click();
        QCOMPARE(prompter.shown.size(), 1);
        QVERIFY(prompter.shown[0].contains("surem.so"));
        QVERIFY(!QFile::exists(UtilityPath()));
        // Only the manifest was fetched: the wrong artifact name is found before the program
        // itself is requested.
        QCOMPARE(server.requested, QStringList{"/upfile/mavkit.exe.manifest"});
    }

    // No HOST is written to the settings, and the user gets the failure message rather than a
    // silent return.
    void noServerSetIsTheFailureMessage()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
        TFrmDownload window(UtilityDownloadRequest());
        window.btnDown->click();
        QCOMPARE(prompter.shown, QStringList{"서버에 파일이 없거나, 서버에 연결할 수 없습니다."});
        QVERIFY(!QFile::exists(UtilityPath()));
    }
};

QTEST_MAIN(TstUtilityProgram)
#include "tst_utilityprogram.moc"
