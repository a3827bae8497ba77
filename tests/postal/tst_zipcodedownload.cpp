#include "foundation/ProcessState.h"
#include "postal/PostalCodes.h"
#include "postal/uZipcodeDownload.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/LocalHttpServer.h"
#include "support/ParadoxTable.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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

} // namespace

class TstZipcodeDownload : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

    QStringList storedDongs() { return texts("SELECT Dong FROM Zipcode ORDER BY Num"); }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        SavePostalCode(Store(), 0, {{"Dong", "옛동"}});
    }
    void cleanup() { store.reset(); }

    // Every bad download leaves the stored directory as it was, the window open.
    void downloads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<LocalHttpServer::Serving>("serving");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<QString>("message");
        const QByteArray table = ParadoxTable(Fields, Rows);
        const auto whole = LocalHttpServer::Serving::Whole;
        const QString sum = QCryptographicHash::hash(table, QCryptographicHash::Sha256).toHex();
        QTest::newRow("directory") << "/zipcode/Zipcode.DB" << table << whole << QString()
                                   << "받기가 완료 되었습니다.프로그램을 다시 실행하세요";
        QTest::newRow("directory with its sha256") << "/zipcode/Zipcode.DB" << table << whole << sum.toUpper()
                                                   << "받기가 완료 되었습니다.프로그램을 다시 실행하세요";
        QTest::newRow("other sha256")
            << "/zipcode/Zipcode.DB" << table << whole << QString(64, 'a')
            << "받은 우편번호 자료를 확인할 수 없습니다.\r\r파일이 손상되었거나 변경되었습니다.";
        QTest::newRow("not on the server") << "/zipcode/other.DB" << table << whole << QString() << Failed;
        QTest::newRow("cut off in transfer")
            << "/zipcode/Zipcode.DB" << table << LocalHttpServer::Serving::Truncated << QString() << Failed;
        QTest::newRow("web page") << "/zipcode/Zipcode.DB" << QByteArray("<html><body>점검 중</body></html>")
                                  << whole << QString() << "받은 파일이 우편번호 자료가 아닙니다.";
        QTest::newRow("truncated table") << "/zipcode/Zipcode.DB" << table.left(table.size() - 300) << whole
                                         << QString() << "받은 우편번호 자료가 손상되었거나 일부만 받아졌습니다.";
        QTest::newRow("empty") << "/zipcode/Zipcode.DB" << QByteArray() << whole << QString()
                               << "받은 우편번호 자료에 우편번호가 없습니다.";
        QTest::newRow("wrong fields") << "/zipcode/Zipcode.DB" << ParadoxTable({{"Zipcode", 7}}, {{"135-080"}})
                                      << whole << QString()
                                      << "받은 우편번호 자료의 필드가 맞지 않습니다.\r\r"
                                         "없는 필드: Sido, Gugun, Dong, Ri, Bunji, iland, abulk";
    }
    void downloads()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, file);
        QFETCH(LocalHttpServer::Serving, serving);
        QFETCH(QString, sha256);
        QFETCH(QString, message);
        LocalHttpServer server;
        server.publish(path, file, serving);
        IniFile(SettingsFilePath()).writeString("DOWNLOAD", "HOST", server.url().toString());
        IniFile(SettingsFilePath()).writeString("ZIPCODE", "SHA256", sha256);

        TFrmZipcodeDownload window;
        QCOMPARE(window.windowTitle(), QString("우편번호 다운로드"));
        QCOMPARE(window.btnDown->text(), QString("다운로드"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.btnDown->click();

        QCOMPARE(store->prompter.shown, QStringList{message});
        QCOMPARE(server.requested, QStringList{"/zipcode/Zipcode.DB"});
        const bool done = message.startsWith("받기가 완료");
        QCOMPARE(storedDongs(), done ? QStringList({"역삼동", "명동1가"}) : QStringList{"옛동"});
        QCOMPARE(window.isVisible(), !done);
        QCOMPARE(window.installedRows(), done ? 2 : 0);
    }
};

QTEST_MAIN(TstZipcodeDownload)
#include "tst_zipcodedownload.moc"
