/*
 * Clicks the button of the download window against a local HTTP server and then compares the
 * destination file, the manifest beside it, the messages shown and the log. A transfer test writes
 * the public key to the settings, publishes a file with its signed manifest and fills in a
 * DownloadRequest before it builds the window from that request. The checks follow the click
 * directly, so they depend on the transfer having ended by the time click() returns. A scripted
 * prompter records the message boxes. The rate texts are tested apart from this, as a pure
 * calculation without server or window.
 */
#include "Signing.h"
#include "network/TransferRate.h"
#include "network/uDownload.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "support/FileBytes.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QString Done = QStringLiteral("받기가  완료 되었습니다.");
const QString Unreachable = QStringLiteral("서버에 파일이 없거나, 서버에 연결할 수 없습니다.");
// What the destination holds before a download; after a failure it must still be exactly these
// bytes.
const QByteArray Old = "old utility";

// A file's content, or "<missing>".
QByteArray fileOrMissing(const QString &path)
{
    // The marker keeps an absent file apart from an empty one, so a comparison with "<missing>"
    // also proves that nothing was created.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray utility()
{
    // 92160 filler bytes and the 10 bytes of the script line make 92170, the size on which the cap
    // in the window test is built.
    QByteArray data(90 * 1024, 'u');
    data.prepend("#!/bin/sh\n");
    return data;
}

} // namespace

// The key pairs belong to the test object, so a data function and the test it feeds see the same
// keys; pairs made anew in each function would never match.
class TstDownload : public QObject {
    Q_OBJECT

    signing::KeyPair maker = signing::MakeKeyPair();
    // A second valid pair, used to get a mismatch on either side: in the signature or in the
    // configured public key.
    signing::KeyPair other = signing::MakeKeyPair();

private Q_SLOTS:
    void rateTexts_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QString>("panel");
        // 20 KB in one second is 20 KB/s; the 40 KB still to come take 2 more seconds.
        QTest::newRow("20 of 60 KB in the first second")
            << qint64(20 * 1024) << qint64(60 * 1024) << qint64(1000) << false
            << QStringLiteral("Download Speed 20.00 KB/s; 남은 시간 :  0: 0: 2");
        // With no time elapsed there is no rate to divide by: the speed reads 0.00 and the
        // remaining time is left out, while the blank after the semicolon stays.
        QTest::newRow("no time yet") << qint64(0) << qint64(60 * 1024) << qint64(0) << false
                                     << QStringLiteral("Download Speed 0.00 KB/s; ");
        // At 1 KB/s the remaining 7262 KB take 7262 seconds: 7200 make 2 hours, 60 make 1 minute,
        // and 2 seconds are left. The numbers are padded with a blank to two places, not with a
        // zero.
        QTest::newRow("hours left, upload") << qint64(1024) << qint64(1024 * 7263) << qint64(1000) << true
                                            << QStringLiteral("Uploade Speed 1.00 KB/s; 남은 시간 :  2: 1: 2");
        // 3 KB in 1.5 seconds is 2 KB/s. A total of 0 lies below the bytes already received, and
        // the time left must then read zero instead of going negative.
        QTest::newRow("unknown total") << qint64(3 * 1024) << qint64(0) << qint64(1500) << false
                                       << QStringLiteral("Download Speed 2.00 KB/s; 남은 시간 :  0: 0: 0");
    }
    void rateTexts()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, total);
        QFETCH(qint64, elapsedMs);
        QFETCH(bool, upload);
        QFETCH(QString, panel);
        QCOMPARE(ComputeTransferRate(bytes, total, elapsedMs, upload).panel, panel);
    }

    // The utility download as a shop meets it: each failure shows its message
    // and leaves the old file whole; only the maker's signature lets a file in.
    void theWindowWritesOnlyAVerifiedFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<LocalHttpServer::Serving>("serving");
        QTest::addColumn<QByteArray>("signingKey");
        QTest::addColumn<QByteArray>("iniKey");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("message");
        const auto whole = LocalHttpServer::Serving::Whole;
        QTest::newRow("404") << "/nothing" << whole << maker.secretKey << maker.publicKey << false << Unreachable;
        // The empty path is a marker: the test replaces it with an address on a port where nothing
        // listens.
        QTest::newRow("refused") << QString() << whole << maker.secretKey << maker.publicKey << false
                                 << Unreachable;
        QTest::newRow("stalled") << "/upfile/mavkit.exe" << LocalHttpServer::Serving::Stalled << maker.secretKey
                                 << maker.publicKey << false << Unreachable;
        QTest::newRow("truncated") << "/upfile/mavkit.exe" << LocalHttpServer::Serving::Truncated
                                   << maker.secretKey << maker.publicKey << false << Unreachable;
        // The manifest of this file is correctly signed and fits its content, so the size cap
        // alone is left as the reason for refusal.
        QTest::newRow("oversized") << "/upfile/big.exe" << whole << maker.secretKey << maker.publicKey << false
                                   << Unreachable;
        // In this row and the next two the message is empty, which tells the test to look for the
        // word for "signature" in the box instead of comparing a whole text.
        QTest::newRow("bad signature") << "/upfile/mavkit.exe" << whole << other.secretKey << maker.publicKey
                                       << false << QString();
        QTest::newRow("wrong key") << "/upfile/mavkit.exe" << whole << maker.secretKey << other.publicKey << false
                                   << QString();
        // Without a configured key nothing can be verified, so even a file signed by the maker
        // must stay out.
        QTest::newRow("no key") << "/upfile/mavkit.exe" << whole << maker.secretKey << QByteArray() << false
                                << QString();
        QTest::newRow("correct signature")
            << "/upfile/mavkit.exe" << whole << maker.secretKey << maker.publicKey << true << Done;
    }
    void theWindowWritesOnlyAVerifiedFile()
    {
        QFETCH(QString, path);
        QFETCH(LocalHttpServer::Serving, serving);
        QFETCH(QByteArray, signingKey);
        QFETCH(QByteArray, iniKey);
        QFETCH(bool, written);
        QFETCH(QString, message);
        TestFolders folders;
        ScriptedPrompter prompter;
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(iniKey));
        const QString target = folders.file("mavkit.exe");
        {
            // The inner block closes the file, and so flushes it, before the download looks at the
            // same path.
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(Old);
        }
        LocalHttpServer server;
        const QByteArray data = utility();
        // The row's serving mode applies to the file alone. Its manifest is published without one,
        // so the stalled and truncated rows fail on the body and not on the manifest.
        server.publish("/upfile/mavkit.exe", data, serving);
        server.publish("/upfile/mavkit.exe.manifest",
                       signing::SignManifest(signing::ManifestOf("mavkit.exe", 1, data), signingKey));
        server.publish("/upfile/big.exe", data + data);
        // The manifest names mavkit.exe although the path is big.exe, because the request asks for
        // that artifact; another name would be a second reason to refuse and would hide the cap.
        server.publish("/upfile/big.exe.manifest",
                       signing::SignManifest(signing::ManifestOf("mavkit.exe", 1, data + data), signingKey));
        QUrl url = server.url(path);
        if (path.isEmpty()) {
            // Listening on port 0 makes the system pick a free port. The probe closes at the end
            // of this block, before the window connects, so the connection is refused.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            url = QUrl(QStringLiteral("http://127.0.0.1:%1/upfile/mavkit.exe").arg(probe.serverPort()));
        }

        DownloadRequest request;
        request.caption = QStringLiteral("유틸리티 다운로드");
        request.url = url;
        request.artifact = "mavkit.exe";
        request.destination = target;
        // The cap is 92170 + 1024 = 93194 bytes: the utility fits, the doubled file of 184340
        // bytes does not.
        request.maxBytes = data.size() + 1024;
        // The short timeout is kept to the row that has to run into it; elsewhere a slow machine
        // could turn another outcome into a stall.
        request.stallTimeoutMs = serving == LocalHttpServer::Serving::Stalled ? 400 : 10000;
        TFrmDownload window(request);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.btnDown->click();

        // One click gives one box, on success as on failure.
        QCOMPARE(prompter.shown.size(), 1);
        if (!message.isEmpty()) {
            QCOMPARE(prompter.shown.first(), message);
            QCOMPARE(prompter.boxes.first().caption, std::optional<QString>("Status Message"));
        } else
            QVERIFY(prompter.shown.first().contains(QStringLiteral("서명")));
        QCOMPARE(window.saved(), written);
        QCOMPARE(fileOrMissing(target), written ? data : Old);
        // The manifest is stored together with the file and is absent after a failure. The
        // expected bytes are signed afresh, so this comparison needs a signature that comes out
        // the same for the same manifest and key.
        QCOMPARE(fileOrMissing(target + ".manifest"),
                 written ? signing::SignManifest(signing::ManifestOf("mavkit.exe", 1, data), signingKey)
                         : QByteArray("<missing>"));
        QCOMPARE(folders.file("mavkit.exe"), target);
        QVERIFY(window.btnDown->isEnabled()); // it can be pressed again
    }

    // A file the maker signed once stays signed: an older version offered
    // by the server never replaces a newer one installed; the same or a newer
    // one does, and so does any version where the installed file is damaged.
    void anOlderVersionNeverReplacesTheInstalledOne_data()
    {
        // The version on the server; the manifest beside the installed file says 2.
        QTest::addColumn<int>("offered");
        QTest::addColumn<bool>("damaged"); // the installed file no longer matches its manifest
        QTest::addColumn<bool>("written");
        QTest::newRow("older") << 1 << false << false;
        // An equal version is let in, so pressing the button again can fetch the same file anew.
        QTest::newRow("the same") << 2 << false << true;
        QTest::newRow("newer") << 3 << false << true;
        // The stored manifest vouches for version 2 only while the file matches it. Once the
        // content differs, that version no longer holds back version 1.
        QTest::newRow("older over a damaged file") << 1 << true << true;
    }
    void anOlderVersionNeverReplacesTheInstalledOne()
    {
        QFETCH(int, offered);
        QFETCH(bool, damaged);
        QFETCH(bool, written);
        TestFolders folders;
        ScriptedPrompter prompter;
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
        const QString target = folders.file("mavkit.exe");
        const QByteArray installed = "installed utility, version 2";
        // In the damaged case the manifest written next still describes the intact content, so
        // size and hash no longer agree with the file.
        writeFile(target, damaged ? QByteArray("damaged") : installed);
        writeFile(target + ".manifest",
                  signing::SignManifest(signing::ManifestOf("mavkit.exe", 2, installed), maker.secretKey));
        LocalHttpServer server;
        // The content carries its version, so the bytes on disk show which file got in.
        const QByteArray data = "utility of version " + QByteArray::number(offered);
        server.publish("/upfile/mavkit.exe", data);
        server.publish("/upfile/mavkit.exe.manifest",
                       signing::SignManifest(signing::ManifestOf("mavkit.exe", offered, data), maker.secretKey));
        DownloadRequest request;
        request.url = server.url("/upfile/mavkit.exe");
        request.artifact = "mavkit.exe";
        request.destination = target;
        // The window is never shown here; click() works on a hidden window too.
        TFrmDownload window(request);
        window.btnDown->click();
        QCOMPARE(window.saved(), written);
        if (written) {
            QCOMPARE(prompter.shown, QStringList{Done});
            QCOMPARE(fileOrMissing(target), data);
        } else {
            // The numbers can stand in the text because a single row is refused, the one that
            // offers 1 over 2.
            QCOMPARE(prompter.shown,
                     QStringList{"서버의 파일은 버전 1로, 설치된 버전 2보다 오래되어 받지 않습니다."});
            QCOMPARE(fileOrMissing(target), installed);
        }
    }

    void theLogShowsTheExchange()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
        LocalHttpServer server;
        server.publish("/file", "content");
        server.publish("/file.manifest",
                       signing::SignManifest(signing::ManifestOf("file", 1, "content"), maker.secretKey));
        DownloadRequest request;
        request.url = server.url("/file");
        request.artifact = "file";
        request.destination = folders.file("file");
        TFrmDownload window(request);
        window.btnDown->click();
        QStringList lines;
        for (int i = 0; i < window.DebugListBox->count(); ++i)
            lines << window.DebugListBox->item(i)->text();
        // Both exchanges must be logged, the one for the manifest and the one for the file. These
        // checks look for whole lines but not for their order.
        QVERIFY(lines.contains("->> GET /file.manifest HTTP/1.1"));
        QVERIFY(lines.contains("->> GET /file HTTP/1.1"));
        QVERIFY(lines.contains("<<- HTTP/1.1 200 OK"));
        // first() needs a non-empty list. The checks above have ended the test already if no such
        // line exists.
        const QListWidgetItem *get = window.DebugListBox->findItems("->> GET", Qt::MatchStartsWith).first();
        const QListWidgetItem *ok =
            window.DebugListBox->findItems("<<- HTTP/1.1 200", Qt::MatchStartsWith).first();
        // The colour tells the direction: requests are red, answers blue.
        QCOMPARE(get->foreground().color(), QColor(Qt::red));
        QCOMPARE(ok->foreground().color(), QColor(Qt::blue));
        // The newest line is the current one, so the log follows the exchange.
        QCOMPARE(window.DebugListBox->currentRow(), window.DebugListBox->count() - 1);
        QCOMPARE(window.findChild<QLabel *>("StatusPanel1")->text(), QStringLiteral("Disconnected."));
        QCOMPARE(prompter.shown, QStringList{Done});
        QCOMPARE(fileOrMissing(request.destination), QByteArray("content"));
    }

    // The SMS library's window: a notice, no log, and it closes with OK after
    // a transfer whatever came of it.
    void aWindowThatClosesAfterItsTransfer()
    {
        TestFolders folders;
        ScriptedPrompter prompter;
        // Nothing is published on this server, so the transfer is bound to fail with a 404.
        LocalHttpServer server;
        DownloadRequest request;
        request.caption = QStringLiteral("DLL 다운받기");
        request.buttonText = QStringLiteral("DLL 전송받기");
        request.notice = QStringLiteral("필요한 DLL 파일이 없습니다.");
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
        request.url = server.url("/upfile/surem.dll");
        request.artifact = "surem.dll";
        request.destination = folders.file("surem.dll");
        request.closeWhenDone = true;
        request.showLog = false;
        TFrmDownload window(request);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // isVisible() is false for a child of a hidden window as well, so this check means
        // something only after the window has been shown.
        QVERIFY(!window.DebugListBox->isVisible());
        QCOMPARE(window.findChild<QLabel *>("lblNotice")->text(), request.notice);
        window.btnDown->click();
        QCOMPARE(prompter.shown, QStringList{Unreachable});
        // The dialog is accepted although the transfer failed. A caller therefore has to ask
        // saved(), not the dialog's result, whether the file is there.
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QVERIFY(!window.isVisible());
        QVERIFY(!window.saved());
        QVERIFY(!QFile::exists(request.destination));
    }
};

// The tests build widgets, which need the QApplication that this macro creates.
QTEST_MAIN(TstDownload)
#include "tst_download.moc"
