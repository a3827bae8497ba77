#include "Signing.h"
#include "network/CodeSignature.h"
#include "network/SignedDownload.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "support/LocalHttpServer.h"
#include "support/TestFolders.h"

#include <QFile>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QByteArray Code = "#!/bin/sh\necho utility\n";

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

class TstCodeSignature : public QObject {
    Q_OBJECT

    signing::KeyPair maker = signing::MakeKeyPair();
    signing::KeyPair other = signing::MakeKeyPair();

private Q_SLOTS:
    void verdicts_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<QString>("key");
        QTest::addColumn<SignatureVerdict>("verdict");
        const QByteArray good = signing::SignDetached(Code, maker.secretKey);
        QByteArray flipped = Code;
        flipped[3] = 'X';
        QTest::newRow("maker's signature") << Code << good << QString(maker.publicKey) << SignatureVerdict::Valid;
        QTest::newRow("blanks around") << Code << "  " + good.trimmed() + "\r\n\r\n"
                                       << QString(" " + maker.publicKey + " ") << SignatureVerdict::Valid;
        QTest::newRow("one byte changed")
            << flipped << good << QString(maker.publicKey) << SignatureVerdict::Mismatch;
        QTest::newRow("another key's signature") << Code << signing::SignDetached(Code, other.secretKey)
                                                 << QString(maker.publicKey) << SignatureVerdict::Mismatch;
        QTest::newRow("no key set") << Code << good << QString() << SignatureVerdict::NoKey;
        QTest::newRow("key too short") << Code << good << QString(maker.publicKey.left(20))
                                       << SignatureVerdict::BadKey;
        QTest::newRow("key not base64") << Code << good << QString("!!!!") << SignatureVerdict::BadKey;
        QTest::newRow("empty signature")
            << Code << QByteArray() << QString(maker.publicKey) << SignatureVerdict::Malformed;
        QTest::newRow("signature cut") << Code << good.left(40) << QString(maker.publicKey)
                                       << SignatureVerdict::Malformed;
        QTest::newRow("raw signature bytes")
            << Code << QByteArray::fromBase64(good) << QString(maker.publicKey) << SignatureVerdict::Malformed;
    }
    void verdicts()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, signature);
        QFETCH(QString, key);
        QFETCH(SignatureVerdict, verdict);
        QCOMPARE(VerifySignature(data, signature, key), verdict);
        QCOMPARE(SignatureRefusalText(verdict).isEmpty(), verdict == SignatureVerdict::Valid);
    }

    void theSignatureLiesBesideTheFile()
    {
        QCOMPARE(SignatureUrl(QUrl("http://host:8080/upfile/mavkit.exe")),
                 QUrl("http://host:8080/upfile/mavkit.exe.sig"));
        QVERIFY(SignatureUrl(QUrl()).isEmpty());
    }

    // The signature is fetched from beside the downloaded file and checked
    // against the key in Kivotra.ini.
    void aDownloadIsCheckedAgainstTheSettingsKey_data()
    {
        QTest::addColumn<QByteArray>("iniKey");
        QTest::addColumn<bool>("publishSignature");
        QTest::addColumn<bool>("signedByMaker");
        QTest::addColumn<bool>("valid");
        QTest::newRow("correct") << maker.publicKey << true << true << true;
        QTest::newRow("wrong key in settings") << other.publicKey << true << true << false;
        QTest::newRow("signed by someone else") << maker.publicKey << true << false << false;
        QTest::newRow("no signature published") << maker.publicKey << false << true << false;
        QTest::newRow("no key in settings") << QByteArray() << true << true << false;
    }
    void aDownloadIsCheckedAgainstTheSettingsKey()
    {
        QFETCH(QByteArray, iniKey);
        QFETCH(bool, publishSignature);
        QFETCH(bool, signedByMaker);
        QFETCH(bool, valid);
        TestFolders folders;
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(iniKey));
        LocalHttpServer server;
        if (publishSignature)
            server.publish("/upfile/tool.sig",
                           signing::SignDetached(Code, (signedByMaker ? maker : other).secretKey));
        const SignatureCheck check = CheckMakerSignature(Code, server.url("/upfile/tool"));
        QCOMPARE(check.valid, valid);
        QCOMPARE(check.refusal.isEmpty(), valid);
        QCOMPARE(server.requested.contains("/upfile/tool.sig"), !iniKey.isEmpty());
    }

    void anInstalledFileIsCheckedBeforeItRuns()
    {
        TestFolders folders;
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
        const QString tool = folders.file("tool");
        writeFile(tool, Code);
        QVERIFY(!CheckInstalledSignature(tool).valid); // no signature beside it
        QVERIFY(KeepSignatureBeside(tool, signing::SignDetached(Code, maker.secretKey)));
        QVERIFY(CheckInstalledSignature(tool).valid);
        writeFile(tool, Code + "rm -rf ~\n");
        QVERIFY(!CheckInstalledSignature(tool).valid);
    }
};

QTEST_GUILESS_MAIN(TstCodeSignature)
#include "tst_codesignature.moc"
