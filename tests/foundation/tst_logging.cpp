#include "foundation/Logging.h"
#include "network/HttpTransfer.h"
#include "support/LocalHttpServer.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

using namespace kivotra;
using namespace kivotra::test;

namespace {
QString readLog(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TstLogging : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolders> folders;
    QString logPath() const { return folders->file("Kivotra.log"); }

private Q_SLOTS:
    void init()
    {
        folders = std::make_unique<TestFolders>();
        StartLogFile(folders->program());
    }
    void cleanup()
    {
        StopLogFile();
        folders.reset();
    }

    void aLineCarriesTimeLevelCategoryAndText()
    {
        qCWarning(lcUpgrade) << "adding CarNo1 to Gomast failed";
        qCInfo(lcDevices) << "KB101S: dropped 3 bytes";
        const QStringList lines = readLog(logPath()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        static const QRegularExpression shape(
            R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (WARN|INFO) kivotra\.[a-z]+: .+$)");
        for (const QString &line : lines)
            QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));
        QVERIFY(lines[0].contains("WARN kivotra.upgrade: adding CarNo1 to Gomast failed"));
        QVERIFY(lines[1].contains("INFO kivotra.devices: KB101S: dropped 3 bytes"));
    }

    void aFullFileMovesUpAndTheOldestIsDropped()
    {
        StopLogFile();
        StartLogFile(folders->program(), 200, 2);
        for (int i = 0; i < 20; ++i)
            qCWarning(lcStore, "line %02d of a log that fills its file quickly", i);
        const QDir dir(folders->program());
        QCOMPARE(dir.entryList({"Kivotra.log*"}, QDir::Files, QDir::Name),
                 (QStringList{"Kivotra.log", "Kivotra.log.1", "Kivotra.log.2"}));
        for (const QString &name : dir.entryList({"Kivotra.log*"}))
            QVERIFY(QFileInfo(dir.filePath(name)).size() <= 200);
        // Newest in the live file, the one before it in .1; the first lines are gone.
        QVERIFY(readLog(logPath()).contains("line 19"));
        QVERIFY(readLog(logPath() + ".1").contains(QRegularExpression("line 1[5-8]")));
        const QString all = readLog(logPath()) + readLog(logPath() + ".1") + readLog(logPath() + ".2");
        QVERIFY(!all.contains("line 00"));
    }

    void secretsAreMasked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("query password") << "GET /cgi-bin/sendsms?username=shop&password=s3cr3t&to=010"
                                        << "GET /cgi-bin/sendsms?username=shop&password=***&to=010";
        QTest::newRow("api key") << "api_key=AB12CD, rest"
                                 << "api_key=***, rest";
        QTest::newRow("json token") << R"({"token": "xyz", "n": 1})"
                                    << R"({"token": "***", "n": 1})";
        QTest::newRow("url user part") << "http://shop:hunter2@sms.example/send"
                                       << "http://shop:***@sms.example/send";
        QTest::newRow("word inside another") << "monkey=5 keyboard"
                                             << "monkey=5 keyboard";
        QTest::newRow("plain text") << "고객번호 00012 판매 저장"
                                    << "고객번호 00012 판매 저장";
    }
    void secretsAreMasked()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(MaskSecrets(text), masked);
    }

    void noSecretReachesTheFileEvenWhenPassedByMistake()
    {
        qCWarning(lcSms).noquote()
            << "send failed: http://127.0.0.1:13013/cgi-bin/sendsms?user=kivotra&pass=Zq9!x";
        const QString log = readLog(logPath());
        QVERIFY(log.contains("sendsms"));
        QVERIFY2(!log.contains("Zq9!x"), qPrintable(log));
    }

    void aFailedDownloadLeavesALineWithoutItsQuery()
    {
        LocalHttpServer server;
        QUrl url = server.url("/update/missing.inf");
        url.setQuery("key=0f0f0f&shop=1");
        HttpTransfer transfer;
        QVERIFY(!transfer.run(url));
        const QString log = readLog(logPath());
        QVERIFY2(log.contains("WARN kivotra.network: download of " + server.url("/update/missing.inf").toString()),
                 qPrintable(log));
        QVERIFY(!log.contains("0f0f0f"));
    }
};

QTEST_GUILESS_MAIN(TstLogging)
#include "tst_logging.moc"
