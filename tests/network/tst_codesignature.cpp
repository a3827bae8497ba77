/*
 * Checks what the program accepts as the maker's code, from the bare signature up to a downloaded
 * or installed file. The first tests give signatures and manifests straight to the verifying
 * functions, one row per case. The later ones write the public key into the settings file and go
 * through the download and the check of an installed file, which read it from there. Both key
 * pairs are made anew for the run, so no row relies on a fixed key.
 */
#include "Signing.h"
#include "network/CodeSignature.h"
#include "network/HttpTransfer.h"
#include "network/SignedDownload.h"
#include "network/SignedManifest.h"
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

// Replaces whatever the file held, and closes it on return, so the next check reads the new bytes.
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
    // A proper key pair that is not the accepted one. Signatures made with it are well formed and
    // fail only because of the key.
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
        // Turns "#!/bin/sh" into "#!/Xin/sh": the length stays the same and a single byte differs.
        flipped[3] = 'X';
        QTest::newRow("maker's signature") << Code << good << QString(maker.publicKey) << SignatureVerdict::Valid;
        // Blanks and line ends around the signature or the key are allowed, as both may come from
        // text files.
        QTest::newRow("blanks around") << Code << "  " + good.trimmed() + "\r\n\r\n"
                                       << QString(" " + maker.publicKey + " ") << SignatureVerdict::Valid;
        QTest::newRow("one byte changed")
            << flipped << good << QString(maker.publicKey) << SignatureVerdict::Mismatch;
        QTest::newRow("another key's signature") << Code << signing::SignDetached(Code, other.secretKey)
                                                 << QString(maker.publicKey) << SignatureVerdict::Mismatch;
        QTest::newRow("no key set") << Code << good << QString() << SignatureVerdict::NoKey;
        // 20 base64 characters give only 15 bytes. A key that is set but unusable has its own
        // verdict, apart from no key at all.
        QTest::newRow("key too short") << Code << good << QString(maker.publicKey.left(20))
                                       << SignatureVerdict::BadKey;
        QTest::newRow("key not base64") << Code << good << QString("!!!!") << SignatureVerdict::BadKey;
        QTest::newRow("empty signature")
            << Code << QByteArray() << QString(maker.publicKey) << SignatureVerdict::Malformed;
        QTest::newRow("signature cut") << Code << good.left(40) << QString(maker.publicKey)
                                       << SignatureVerdict::Malformed;
        // The signature is expected as base64 text, so its decoded bytes are malformed even though
        // they belong to the right signature.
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
        // Each verdict but Valid must come with a text for the user, and Valid must have none.
        QCOMPARE(SignatureRefusalText(verdict).isEmpty(), verdict == SignatureVerdict::Valid);
    }

    // A signed manifest verifies only as the artifact it names, by the
    // maker's key, over exactly the lines that were signed.
    void manifestVerdicts_data()
    {
        QTest::addColumn<QByteArray>("signedManifest");
        QTest::addColumn<bool>("valid");
        const Manifest manifest = signing::ManifestOf("mavkit.exe", 3, Code);
        const QByteArray good = signing::SignManifest(manifest, maker.secretKey);
        const QByteArray lines = ManifestLines(manifest);
        // The signed manifest is its lines followed by the signature line, so cutting off the
        // lines leaves just the signature.
        const QByteArray signatureLine = good.mid(lines.size());
        QByteArray otherVersion = good;
        otherVersion.replace("Version=3", "Version=9");
        QTest::newRow("the maker's") << good << true;
        QTest::newRow("another artifact's")
            << signing::SignManifest(signing::ManifestOf("surem.so", 3, Code), maker.secretKey) << false;
        QTest::newRow("someone else's key") << signing::SignManifest(manifest, other.secretKey) << false;
        QTest::newRow("version changed after signing") << otherVersion << false;
        // The signature covers all the lines before it, so even an unknown line put in front
        // breaks it.
        QTest::newRow("a line added after signing") << QByteArray("Extra=1\n" + good) << false;
        QTest::newRow("no signature line") << lines << false;
        QTest::newRow("only a signature line") << signatureLine << false;
        QTest::newRow("the file's signature, not a manifest")
            << signing::SignDetached(Code, maker.secretKey) << false;
        // Signs any text correctly with the maker's key. The rows below are thus refused for what
        // their lines say, not for a bad signature.
        const auto signedLines = [&](const QByteArray &text) {
            return text + "Signature=" + signing::SignDetached(text, maker.secretKey);
        };
        QTest::newRow("signed, but no size")
            << signedLines("Artifact=mavkit.exe\nVersion=3\nSHA256=" + manifest.sha256.toHex() + "\n") << false;
        QTest::newRow("signed, artifact given twice") << signedLines(lines + "Artifact=surem.so\n") << false;
        // "abcd" stands for two bytes, where a SHA-256 hash has 32.
        QTest::newRow("signed, hash too short")
            << signedLines("Artifact=mavkit.exe\nVersion=3\nSize=1\nSHA256=abcd\n") << false;
        QTest::newRow("signed, negative size")
            << signedLines("Artifact=mavkit.exe\nVersion=3\nSize=-1\nSHA256=" + manifest.sha256.toHex() + "\n")
            << false;
    }
    void manifestVerdicts()
    {
        QFETCH(QByteArray, signedManifest);
        QFETCH(bool, valid);
        // The name asked for is the same in each row, so a manifest for surem.so fails although
        // its signature is good.
        const ManifestCheck check = VerifyManifest(signedManifest, "mavkit.exe", maker.publicKey);
        QCOMPARE(check.valid, valid);
        QCOMPARE(check.refusal.isEmpty(), valid);
        if (valid) {
            QCOMPARE(check.manifest.version, 3);
            QCOMPARE(check.manifest.size, qint64(Code.size()));
            QCOMPARE(check.signedManifest, signedManifest);
            // No value means that size and hash both agree. The next two lines change one of them
            // at a time: 24 bytes instead of 23, then a hash of the right length with other
            // content.
            QCOMPARE(ManifestMismatch(check.manifest, Code.size(), check.manifest.sha256), std::nullopt);
            QVERIFY(ManifestMismatch(check.manifest, Code.size() + 1, check.manifest.sha256));
            QVERIFY(ManifestMismatch(check.manifest, Code.size(), QByteArray(32, 'x')));
        }
    }

    // Without a key set nothing is fetched at all.
    void withoutAKeyNothingIsFetched_data()
    {
        QTest::addColumn<QByteArray>("iniKey");
        QTest::newRow("no key") << QByteArray();
        QTest::newRow("not a key") << QByteArray("c2hvcnQ=");
    }
    // The file and its manifest are both published and properly signed, so the key in the settings
    // is the only reason to refuse.
    void withoutAKeyNothingIsFetched()
    {
        QFETCH(QByteArray, iniKey);
        TestFolders folders;
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(iniKey));
        LocalHttpServer server;
        server.publish("/upfile/tool", Code);
        server.publish("/upfile/tool.manifest",
                       signing::SignManifest(signing::ManifestOf("tool", 1, Code), maker.secretKey));
        HttpTransfer transfer;
        const SignedFetch fetched = FetchSigned(transfer, server.url("/upfile/tool"), "tool", 1 << 20);
        QCOMPARE(fetched.result, SignedFetch::Result::Refused);
        // The refusal names the setting that has to be filled in.
        QVERIFY(fetched.refusal.contains("PUBLICKEY"));
        // The key must be looked at before the first request, so the server may not have seen a
        // single one, not even for the manifest.
        QVERIFY(server.requested.isEmpty());
    }

    // Takes one file through its states: without a manifest, with a matching one, asked for under
    // another name, and changed after the manifest was kept.
    void anInstalledFileIsCheckedBeforeItRuns()
    {
        TestFolders folders;
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
        const QString tool = folders.file("tool");
        writeFile(tool, Code);
        QVERIFY(!CheckInstalledArtifact(tool, "tool").valid); // no manifest beside it
        // Only the manifest is put beside the file here, and the file itself stays as it was. That
        // alone turns the refusal above into an acceptance.
        QVERIFY(KeepManifestBeside(tool,
                                   signing::SignManifest(signing::ManifestOf("tool", 1, Code), maker.secretKey)));
        QVERIFY(CheckInstalledArtifact(tool, "tool").valid);
        QVERIFY(!CheckInstalledArtifact(tool, "surem.so").valid); // it is not that
        // The manifest beside the file is still the old one, so the longer content no longer fits
        // its size and hash.
        writeFile(tool, Code + "rm -rf ~\n");
        QVERIFY(!CheckInstalledArtifact(tool, "tool").valid);
    }
};

QTEST_GUILESS_MAIN(TstCodeSignature)
#include "tst_codesignature.moc"
