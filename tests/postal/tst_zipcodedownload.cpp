#include "Signing.h"
#include "foundation/ProcessState.h"
#include "postal/PostalCodes.h"
#include "postal/uZipcodeDownload.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/FileBytes.h"
#include "support/LocalHttpServer.h"
#include "support/ParadoxTable.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QList<std::pair<QString, int>> Fields = {{"Zipcode", 7}, {"Sido", 4},   {"Gugun", 15}, {"Dong", 25},
                                               {"Ri", 30},     {"Bunji", 20}, {"iland", 30}, {"abulk", 30}};
const QList<QStringList> Rows = {{"135-080", "서울", "강남구", "역삼동", "", "", "", ""},
                                 {"100-011", "서울", "중구", "명동1가", "", "", "", ""}};
const QString Failed = "서버에 파일[Zipcode.DB]이 없거나, 서버에 연결할 수 없습니다.";
const QString Done = "받기가 완료 되었습니다.프로그램을 다시 실행하세요";
const QByteArray OldTable = "the table file of the last download";

} // namespace

class TstZipcodeDownload : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    signing::KeyPair maker = signing::MakeKeyPair();
    const QByteArray table = ParadoxTable(Fields, Rows);

    QStringList storedDongs() { return texts("SELECT Dong FROM Zipcode ORDER BY Num"); }
    QString tableFile() const { return QDir(state().DataPath).filePath("Zipcode.DB"); }
    QByteArray manifestOf(const QString &artifact, const QByteArray &data) const
    {
        return signing::SignManifest(signing::ManifestOf(artifact, 1, data), maker.secretKey);
    }
    // Serves the directory file with its manifest from a new server set as the download server.
    std::unique_ptr<LocalHttpServer> serve(const QByteArray &file, const QByteArray &manifest)
    {
        auto server = std::make_unique<LocalHttpServer>();
        server->publish("/zipcode/Zipcode.DB", file);
        server->publish("/zipcode/Zipcode.DB.manifest", manifest);
        IniFile(SettingsFilePath()).writeString("DOWNLOAD", "HOST", server->url().toString());
        return server;
    }
    void download()
    {
        TFrmZipcodeDownload window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.btnDown->click();
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        SavePostalCode(Store(), 0, {{"Dong", "옛동"}});
        IniFile(SettingsFilePath()).writeString("UPDATE", "PUBLICKEY", QString::fromLatin1(maker.publicKey));
        writeFile(tableFile(), OldTable);
    }
    void cleanup() { store.reset(); }

    // Every bad download leaves the stored directory and the table file as
    // they were, the window open.
    void downloads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<LocalHttpServer::Serving>("serving");
        QTest::addColumn<QString>("artifact");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("message");
        const auto whole = LocalHttpServer::Serving::Whole;
        const QString sum = QCryptographicHash::hash(table, QCryptographicHash::Sha256).toHex();
        const QString directory = "Zipcode.DB";
        QTest::newRow("directory") << "/zipcode/Zipcode.DB" << table << whole << directory << QString() << Done;
        QTest::newRow("directory with its sha256")
            << "/zipcode/Zipcode.DB" << table << whole << directory << sum.toUpper() << Done;
        QTest::newRow("other sha256")
            << "/zipcode/Zipcode.DB" << table << whole << directory << QString(64, 'a')
            << "받은 우편번호 자료를 확인할 수 없습니다.\r\r파일이 손상되었거나 변경되었습니다.";
        QTest::newRow("another artifact's manifest")
            << "/zipcode/Zipcode.DB" << table << whole << "surem.so" << QString()
            << "내려받은 파일은 Zipcode.DB이(가) 아닙니다.\r\r"
               "제작사가 surem.so(으)로 서명한 파일이므로 이 자리에 쓰지 않습니다.";
        QTest::newRow("not on the server")
            << "/zipcode/other.DB" << table << whole << directory << QString() << Failed;
        QTest::newRow("cut off in transfer")
            << "/zipcode/Zipcode.DB" << table << LocalHttpServer::Serving::Truncated << directory << QString()
            << Failed;
        QTest::newRow("web page") << "/zipcode/Zipcode.DB" << QByteArray("<html><body>점검 중</body></html>")
                                  << whole << directory << QString() << "받은 파일이 우편번호 자료가 아닙니다.";
        QTest::newRow("truncated table")
            << "/zipcode/Zipcode.DB" << table.left(table.size() - 300) << whole << directory << QString()
            << "받은 우편번호 자료가 손상되었거나 일부만 받아졌습니다.";
        QTest::newRow("empty") << "/zipcode/Zipcode.DB" << QByteArray() << whole << directory << QString()
                               << "받은 우편번호 자료에 우편번호가 없습니다.";
        QTest::newRow("wrong fields") << "/zipcode/Zipcode.DB" << ParadoxTable({{"Zipcode", 7}}, {{"135-080"}})
                                      << whole << directory << QString()
                                      << "받은 우편번호 자료의 필드가 맞지 않습니다.\r\r"
                                         "없는 필드: Sido, Gugun, Dong, Ri, Bunji, iland, abulk";
    }
    void downloads()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, file);
        QFETCH(LocalHttpServer::Serving, serving);
        QFETCH(QString, artifact);
        QFETCH(QString, sha256);
        QFETCH(QString, message);
        LocalHttpServer server;
        server.publish(path, file, serving);
        server.publish(path + ".manifest", manifestOf(artifact, file));
        IniFile(SettingsFilePath()).writeString("DOWNLOAD", "HOST", server.url().toString());
        IniFile(SettingsFilePath()).writeString("ZIPCODE", "SHA256", sha256);

        TFrmZipcodeDownload window;
        QCOMPARE(window.windowTitle(), QString("우편번호 다운로드"));
        QCOMPARE(window.btnDown->text(), QString("다운로드"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.btnDown->click();

        QCOMPARE(store->prompter.shown, QStringList{message});
        QCOMPARE(server.requested.value(0), QString("/zipcode/Zipcode.DB.manifest"));
        const bool done = message == Done;
        QCOMPARE(storedDongs(), done ? QStringList({"역삼동", "명동1가"}) : QStringList{"옛동"});
        QCOMPARE(readFile(tableFile()), done ? file : OldTable);
        QCOMPARE(window.isVisible(), !done);
        QCOMPARE(window.installedRows(), done ? 2 : 0);
    }

    // The rows and the table file change together: a file that cannot be
    // saved keeps the stored directory too.
    void aFileThatCannotBeSavedChangesNoRow()
    {
        QVERIFY(QFile::remove(tableFile()));
        QVERIFY(QDir().mkpath(tableFile())); // a folder stands where the file goes
        const auto server = serve(table, manifestOf("Zipcode.DB", table));
        download();
        QCOMPARE(store->prompter.shown.size(), 1);
        QVERIFY2(store->prompter.shown[0].startsWith(
                     "받은 우편번호 파일을 저장할 수 없습니다. 기존 우편번호는 그대로 있습니다."),
                 qPrintable(store->prompter.shown[0]));
        QCOMPARE(storedDongs(), QStringList{"옛동"});
        QVERIFY(QFileInfo(tableFile()).isDir());
        QCOMPARE(QDir(state().DataPath).entryList({"Zipcode.DB.*"}), QStringList());
    }

    // The maker's server is asked for the file itself: a redirect is not
    // followed but shown as the server's status.
    void aRedirectIsShownAsItStands()
    {
        const auto server = serve(table, manifestOf("Zipcode.DB", table));
        server->publish("/elsewhere/Zipcode.DB", table);
        server->redirect("/zipcode/Zipcode.DB", server->url("/elsewhere/Zipcode.DB"));
        download();
        QCOMPARE(store->prompter.shown, QStringList{"HTTP/1.1 302 Found"});
        QCOMPARE(store->prompter.boxes[0].caption, std::optional<QString>("Exception!"));
        QCOMPARE(server->requested, QStringList({"/zipcode/Zipcode.DB.manifest", "/zipcode/Zipcode.DB"}));
        QCOMPARE(storedDongs(), QStringList{"옛동"});
        QCOMPARE(readFile(tableFile()), OldTable);
    }
};

QTEST_MAIN(TstZipcodeDownload)
#include "tst_zipcodedownload.moc"
