/*
 * Serves a library and its signed manifest from a local HTTP server and checks when
 * LoadSmsLibrary() fetches, writes and loads it. init() gives each test a new store and server and
 * points the settings at them, along with the public key to check against. A test then publishes
 * files or puts them in place and calls load(), which handles the modal download window through a
 * hook. The outcome is read from the loaded flag, the files at the target path, the prompter's
 * messages and the server's requests.
 */
#include "Signing.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "sms/SmsLibrary.h"
#include "sms/WidgetSms.h"
#include "sms/uDlldownload.h"
#include "widgets/WidgetModal.h"

#include "SmsScript.h"
#include "support/LocalHttpServer.h"
#include "support/TestStore.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// The provider's library fetched from the maker's server when it is
// missing: written and loaded only with the maker's signature.
class TstDllDownload : public QObject {
    Q_OBJECT

    signing::KeyPair maker = signing::MakeKeyPair();
    // Its public key never goes into the settings, so what it signs is well formed but comes from
    // the wrong signer.
    signing::KeyPair other = signing::MakeKeyPair();
    QByteArray library;
    std::unique_ptr<TestStore> store;
    std::unique_ptr<LocalHttpServer> server;
    QString target;

    // The name and the bytes are given separately, so a test can sign the right bytes under a
    // wrong name, or the right name over other bytes.
    QByteArray manifest(const QString &artifact, const QByteArray &data, const QByteArray &secretKey) const
    {
        return signing::SignManifest(signing::ManifestOf(artifact, 1, data), secretKey);
    }

    // Opens an SMS window's library as the windows do, pressing the download
    // button when press is set; the titles of the windows shown.
    QStringList load(bool press, bool &loaded)
    {
        QStringList shown;
        // The window is modal and blocks LoadSmsLibrary(), so the hook has to act on it from
        // inside that call.
        installModalHook([&](QDialog &d) {
            shown << d.windowTitle();
            if (press)
                d.findChild<QPushButton *>("btnDown")->click();
            // Closes a window that is still open after the click, or that was not to be clicked,
            // so that the call can return.
            if (d.isVisible())
                d.close();
        });
        loaded = LoadSmsLibrary(nullptr);
        // The hook refers to local variables of this call and must not outlive it.
        installModalHook({});
        return shown;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QFile f(QStringLiteral(KIVOTRA_SCRIPTED_SMS_LIBRARY));
        QVERIFY(f.open(QIODevice::ReadOnly));
        library = f.readAll();
    }
    void init()
    {
        store = std::make_unique<TestStore>();
        server = std::make_unique<LocalHttpServer>();
        // Nothing is there yet, so unless a test puts a library at this path, loading it leads to
        // the download window.
        target = store->folders.file("surem.so");
        SmsScript::useLibrary(target);
        IniFile ini(SettingsFilePath());
        ini.writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
        // The tests publish under this address with "/upfile/" and the library's name added.
        ini.writeString("DOWNLOAD", "HOST", server->url("/maker").toString());
    }
    void cleanup()
    {
        // The loaded library is shared by the whole process, so it is let go here; otherwise the
        // next test would start with it loaded, from a folder of the store that is about to go.
        FreeSmsLibrary();
        server.reset();
        store.reset();
    }

    void signedLibraryIsWrittenAndLoaded()
    {
        server->publish("/maker/upfile/surem.so", library);
        server->publish("/maker/upfile/surem.so.manifest", manifest("surem.so", library, maker.secretKey));
        bool loaded = false;
        QCOMPARE(load(true, loaded), QStringList{"DLL 다운받기"});
        QVERIFY(loaded);
        QVERIFY(SmsLibrary::instance().isLoaded());
        // The manifest is kept beside the library, where the second load below finds it.
        QVERIFY(QFile::exists(target + ".manifest"));
        QCOMPARE(store->prompter.shown, QStringList{"받기가  완료 되었습니다."});

        // Next time it is there: no window.
        FreeSmsLibrary();
        // The button is not pressed this time, so a second download could not make this load
        // succeed.
        QCOMPARE(load(false, loaded), QStringList());
        QVERIFY(loaded);
    }

    void refusedDownloadsLeaveNothing_data()
    {
        // An empty key stands for no manifest on the server, and publish set to false for no
        // library either. The first two rows serve the genuine bytes and differ in the manifest
        // alone: one has the wrong signer, the other the right signer but another artifact's name.
        QTest::addColumn<bool>("publish");
        QTest::addColumn<QString>("artifact");
        QTest::addColumn<QByteArray>("signingKey");
        QTest::newRow("someone else's manifest") << true << "surem.so" << other.secretKey;
        QTest::newRow("the utility's manifest") << true << "mavkit.exe" << maker.secretKey;
        QTest::newRow("no manifest") << true << "surem.so" << QByteArray();
        QTest::newRow("404") << false << "surem.so" << QByteArray();
    }
    void refusedDownloadsLeaveNothing()
    {
        QFETCH(bool, publish);
        QFETCH(QString, artifact);
        QFETCH(QByteArray, signingKey);
        if (publish)
            server->publish("/maker/upfile/surem.so", library);
        if (!signingKey.isEmpty())
            server->publish("/maker/upfile/surem.so.manifest", manifest(artifact, library, signingKey));
        // Starts as true so that the check below cannot pass on the initial value.
        bool loaded = true;
        QCOMPARE(load(true, loaded), QStringList{"DLL 다운받기"});
        QVERIFY(!loaded);
        QVERIFY(!QFile::exists(target));
        // The reason differs from row to row, so the test asks for exactly one message that is not
        // empty, whatever its words.
        QCOMPARE(store->prompter.shown.size(), 1);
        QVERIFY(!store->prompter.shown[0].isEmpty());
    }

    void closedWindowFetchesNothing()
    {
        server->publish("/maker/upfile/surem.so", library);
        bool loaded = true;
        QCOMPARE(load(false, loaded), QStringList{"DLL 다운받기"});
        QVERIFY(!loaded);
        // No request at all, not even for the manifest, may go out before the button is pressed.
        QVERIFY(server->requested.isEmpty());
    }

    // What an earlier download kept beside the library: a manifest that does
    // not describe it, another artifact's, or the bare signature of the bytes,
    // which says nothing of what they are.
    void aLibraryItsManifestDoesNotDescribeIsNotLoaded_data()
    {
        QTest::addColumn<QString>("besideIt");
        QTest::addColumn<QByteArray>("content");
        // The signature is genuine but covers the library with one byte more than the file on disk
        // has.
        QTest::newRow("tampered") << ".manifest" << manifest("surem.so", library + "x", maker.secretKey);
        QTest::newRow("another artifact's") << ".manifest" << manifest("mavkit.exe", library, maker.secretKey);
        QTest::newRow("a bare signature") << ".sig" << signing::SignDetached(library, maker.secretKey);
    }
    void aLibraryItsManifestDoesNotDescribeIsNotLoaded()
    {
        QFETCH(QString, besideIt);
        QFETCH(QByteArray, content);
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(library);
        // Both files are closed before loading, so their full contents are on disk when they are
        // checked.
        f.close();
        QFile sig(target + besideIt);
        QVERIFY(sig.open(QIODevice::WriteOnly));
        sig.write(content);
        sig.close();
        bool loaded = true;
        load(false, loaded);
        QVERIFY(!loaded);
        QVERIFY(!SmsLibrary::instance().isLoaded());
        // value(0) gives an empty string when nothing was shown, so the check fails instead of
        // reading past the list.
        QVERIFY(store->prompter.shown.value(0).startsWith("문자 발송 라이브러리를 쓸 수 없습니다."));
    }
};

QTEST_MAIN(TstDllDownload)
#include "tst_dlldownload.moc"
