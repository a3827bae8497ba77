#include "foundation/IniFile.h"
#include "foundation/OnlineUpgrade.h"
#include "foundation/Settings.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QByteArray Installed = "#!/bin/sh\necho installed version\n";
const QByteArray Newer = "#!/bin/sh\necho newer version\n";
const QString Consent = QStringLiteral("새로운 버전의 프로그램이 있습니다.\r\r지금 업데이트하시겠습니까?");
const QString Tampered = QStringLiteral("내려받은 프로그램 파일이 배포된 파일과 다릅니다.\r\r"
                                        "손상되었거나 변조된 파일이므로 업데이트하지 않습니다.");

QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

class TstOnlineUpgrade : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolders> folders;
    std::unique_ptr<LocalHttpServer> server;
    QString program;

    // The endpoint publishes version `version` with the SHA-256 of `published`
    // and serves `served` as the program file.
    void publish(int version, const QByteArray &published, const QByteArray &served)
    {
        server->publish("/shop/update/kivotra.inf",
                        "[Update]\r\nVersion=" + QByteArray::number(version) + "\r\nSHA256=" + sha256(published)
                            + "\r\n");
        server->publish("/shop/upfile/kivotra", served);
    }
    QString endpoint() const { return server->url("/shop/").toString(); }

private Q_SLOTS:
    void init()
    {
        folders = std::make_unique<TestFolders>();
        server = std::make_unique<LocalHttpServer>();
        program = folders->file("kivotra");
        writeFile(program, Installed);
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner | QFile::ExeUser);
    }
    void cleanup()
    {
        server.reset();
        folders.reset();
    }

    void aVerifiedNewVersionReplacesTheProgram()
    {
        publish(8, Newer, Newer);
        QDir().mkpath(folders->file("backup"));
        writeFile(folders->file("backup/kivotra"), "an older copy");
        ScriptedPrompter prompter;
        prompter.answers << true;

        QCOMPARE(StartOnlineUpgrade(endpoint(), program), UpgradeOutcome::Replaced);
        QCOMPARE(prompter.shown.first(), Consent);
        QCOMPARE(readFile(program), Newer);
        QVERIFY(QFile::permissions(program) & QFile::ExeOwner);
        QCOMPARE(readFile(folders->file("backup/kivotra")), Installed);
        QCOMPARE(server->requested, QStringList({"/shop/update/kivotra.inf", "/shop/upfile/kivotra"}));
        // Nothing of the download is left beside the program.
        QCOMPARE(QDir(folders->program()).entryList(QDir::Files), QStringList({"kivotra"}));
    }

    void aFileThatIsNotThePublishedOneIsRefused()
    {
        publish(8, Newer, "#!/bin/sh\nrm -rf ~\n");
        ScriptedPrompter prompter;
        prompter.answers << true;

        QCOMPARE(StartOnlineUpgrade(endpoint(), program), UpgradeOutcome::Refused);
        QCOMPARE(prompter.shown, QStringList({Consent, Tampered}));
        QCOMPARE(readFile(program), Installed);
        QVERIFY(!QFile::exists(folders->file("backup/kivotra")));
    }

    void nothingIsFetchedWithoutANewerVersionOrConsent_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("consent");
        QTest::addColumn<UpgradeOutcome>("outcome");
        QTest::newRow("same version") << InstalledUpdateVersion << true << UpgradeOutcome::UpToDate;
        QTest::newRow("older version") << 3 << true << UpgradeOutcome::UpToDate;
        QTest::newRow("declined") << 9 << false << UpgradeOutcome::Declined;
    }
    void nothingIsFetchedWithoutANewerVersionOrConsent()
    {
        QFETCH(int, version);
        QFETCH(bool, consent);
        QFETCH(UpgradeOutcome, outcome);
        publish(version, Newer, Newer);
        ScriptedPrompter prompter;
        const bool asked = version > InstalledUpdateVersion; // only a newer version is offered
        if (asked)
            prompter.answers << consent;
        QCOMPARE(StartOnlineUpgrade(endpoint(), program), outcome);
        QCOMPARE(prompter.shown.size(), asked ? 1 : 0);
        QCOMPARE(server->requested, QStringList({"/shop/update/kivotra.inf"}));
        QCOMPARE(readFile(program), Installed);
    }

    // The check itself fails silently.
    void aMissingOrBrokenInformationFileIsNoUpdate_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("no hash") << QByteArray("Version=9\n");
        QTest::newRow("short hash") << QByteArray("Version=9\nSHA256=abc123\n");
        QTest::newRow("no version") << QByteArray("SHA256=" + sha256(Newer));
    }
    void aMissingOrBrokenInformationFileIsNoUpdate()
    {
        QFETCH(QByteArray, info);
        if (!info.isEmpty())
            server->publish("/shop/update/kivotra.inf", info);
        server->publish("/shop/upfile/kivotra", Newer);
        ScriptedPrompter prompter;
        QCOMPARE(StartOnlineUpgrade(endpoint(), program), UpgradeOutcome::NotChecked);
        QVERIFY(prompter.shown.isEmpty());
        QCOMPARE(readFile(program), Installed);
    }

    void noEndpointMeansNoCheck()
    {
        ScriptedPrompter prompter;
        QCOMPARE(StartOnlineUpgrade(QString(), program), UpgradeOutcome::NotChecked);
        QVERIFY(server->requested.isEmpty());
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("upfile");
        QTest::newRow("windows name") << "http://up.example.kr" << "Kivotra.exe"
                                      << "http://up.example.kr/update/kivotra.inf"
                                      << "http://up.example.kr/upfile/Kivotra.exe";
        QTest::newRow("bare host") << "up.example.kr" << "kivotra" << "https://up.example.kr/update/kivotra.inf"
                                   << "https://up.example.kr/upfile/kivotra";
        QTest::newRow("folder") << "https://example.kr/kivotra/" << "kivotra"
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
        // There is no backup folder yet, so the first copy has to create it. The second call finds
        // a copy there and overwrites it.
        QVERIFY(CopyToBackupFolder(folders->program() + "/", "kivotra"));
        QCOMPARE(readFile(folders->file("backup/kivotra")), Installed);
        writeFile(program, Newer);
        QVERIFY(CopyToBackupFolder(folders->program() + "/", "kivotra"));
        QCOMPARE(readFile(folders->file("backup/kivotra")), Newer);
        // A source that does not exist is reported by the return value.
        QVERIFY(!CopyToBackupFolder(folders->program() + "/", "missing"));
    }

    void theQuestionComesFirstAndOnlyOnce()
    {
        ScriptedPrompter prompter;
        prompter.answers << false;
        QVERIFY(!ShouldCheckForUpdate(SettingsFilePath()));
        QVERIFY(!ShouldCheckForUpdate(SettingsFilePath()));
        QCOMPARE(prompter.shown.size(), 1);
        QCOMPARE(IniFile(SettingsFilePath()).readInteger("UPDATE", "AUTO", -1), 0);
    }
};

QTEST_GUILESS_MAIN(TstOnlineUpgrade)
#include "tst_onlineupgrade.moc"
