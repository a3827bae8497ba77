/*
 * Loads a scripted shared library into SmsLibrary and checks the traffic in both directions: the
 * arguments that reach the provider's functions and the values that come back. A test writes its
 * replies with script->write, makes the call, then compares the log in script->calls(), where a
 * call is one line with its strings in hex. The SmsLibrary object is shared by the tests in this
 * process, so init loads it anew and cleanup unloads it. A few tests stay outside that path and
 * check result texts and the provider's page addresses.
 */
#include "sms/SmsLibrary.h"
#include "sms/SmsResult.h"
#include "sms/SmsSettings.h"
#include "sms/SmsWait.h"

#include "SmsScript.h"
#include "support/TestFolders.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace kivotra;
using namespace kivotra::test;

// The binding of the provider's library, through a real load of the
// scripted library: what each argument carries, byte for byte.
class TstSmsLibrary : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolders> folders;
    std::unique_ptr<SmsScript> script;
    // A reference to the single instance: whatever one test leaves loaded is still there for the
    // next.
    SmsLibrary &library = SmsLibrary::instance();

private Q_SLOTS:
    void init()
    {
        folders = std::make_unique<TestFolders>();
        // The script works in the program folder, so the folders have to exist first. The load
        // comes last, once the script is in place.
        script = std::make_unique<SmsScript>(folders->program());
        QVERIFY2(library.load(QStringLiteral(KIVOTRA_SCRIPTED_SMS_LIBRARY)), qPrintable(library.error()));
    }
    void cleanup()
    {
        // The reverse of init: the library goes before the script and the folders it was used
        // with.
        library.unload();
        script.reset();
        folders.reset();
    }

    void resultTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("-3") << -3 << "잘못된 패킷 사이즈 수신";
        QTest::newRow("0") << 0 << "전화번호 중복";
        QTest::newRow("41") << 41 << "타 회사 가입고객 또는 미가입 아이디";
        QTest::newRow("82") << 82 << "\"700\",\"800\" 금지업체";
        QTest::newRow("88") << 88 << "데이터 포맷 오류, 비밀번호 맞지 않음 ,기타 오류";
        QTest::newRow("90") << 90 << "수신거부 전화번호";
        // Codes without a text of their own fall back to one that shows the number with its sign,
        // so -4 ends in (-4).
        QTest::newRow("5") << 5 << "알수 없는 오류 : (5)";
        QTest::newRow("-4") << -4 << "알수 없는 오류 : (-4)";
    }
    void resultTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(SmsResultMessage(code), text);
    }

    void successCodes()
    {
        // Success is 1 or 79. The neighbours 0, 78 and 80 would expose a check for non-zero or for
        // a range.
        QVERIFY(IsSmsSuccess(1) && IsSmsSuccess(79));
        QVERIFY(!IsSmsSuccess(0) && !IsSmsSuccess(78) && !IsSmsSuccess(80));
    }

    void badLibrariesAreFailedLoads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing export") << QStringLiteral(KIVOTRA_PARTIAL_SMS_LIBRARY);
        // "text" and "absent" are markers, not paths. Qt Test calls the _data function before
        // init, so there is no folder yet in which to build a real path; the test swaps them
        // later.
        QTest::newRow("not a library") << QStringLiteral("text");
        QTest::newRow("missing file") << QStringLiteral("absent");
        QTest::newRow("relative path") << QStringLiteral("surem.so");
    }
    void badLibrariesAreFailedLoads()
    {
        QFETCH(QString, path);
        if (path == QLatin1String("text")) {
            path = folders->file(QStringLiteral("surem.so"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is not a shared object\n");
        } else if (path == QLatin1String("absent")) {
            path = folders->file(QStringLiteral("absent.so"));
        }
        // init has already loaded a good library, so this is a failed load on top of a working
        // one. The old binding must be gone afterwards, not kept as a fallback.
        QVERIFY(!library.load(path));
        QVERIFY(!library.error().isEmpty());
        QVERIFY(!library.isLoaded());
        // A call after the failed load goes nowhere and crashes nothing.
        int connection = 0;
        QCOMPARE(library.SMSConnect(connection), SmsNotConnected);
        QCOMPARE(library.SMSUnitSend({}), SmsNotConnected);
        // The empty log shows that the two calls did not reach the library loaded in init either.
        QVERIFY(script->calls().isEmpty());
    }

    void callsAfterReleaseGoNowhere()
    {
        // cleanup unloads once more, so unload() also has to accept a call with nothing loaded.
        library.unload();
        SmsAccount account;
        QCOMPARE(library.UserCashCheck(QStringLiteral("shop"), account), SmsNotConnected);
        QVERIFY(script->calls().isEmpty());
    }

    void cashCheckCarriesIdAndCustomerCode()
    {
        // No UserCashCheck line is scripted and the call still returns 1: a function without a
        // scripted code reports success.
        script->write({QStringLiteral("balance=12345"), QStringLiteral("unitprice=20")});
        SmsAccount account;
        QCOMPARE(library.UserCashCheck(QStringLiteral("가게id"), account), 1);
        QCOMPARE(account.Balance, 12345);
        QCOMPARE(account.UnitPrice, 20);
        // The caller gives only the id; the customer code and the closing 0 are added by the
        // binding. Hex keeps blanks inside an argument from upsetting the space-separated line.
        QCOMPARE(script->calls(),
                 QStringList{QStringLiteral("UserCashCheck %1 %2 0")
                                 .arg(SmsScript::hex(QStringLiteral("가게id")),
                                      SmsScript::hex(QStringLiteral("QX-M4K-TD")))});
    }

    void loginReadsTheBuffers()
    {
        // A line named after a function sets its return code, the others fill the output buffers.
        // 79 is the success code that differs from the unscripted 1.
        script->write({QStringLiteral("sender=행복한 가게"), QStringLiteral("callback=031-555-0123"),
                       QStringLiteral("balance=1000"), QStringLiteral("unitprice=25"),
                       QStringLiteral("UserLogin=79")});
        SmsLoginInfo info;
        QCOMPARE(library.UserLogin(QStringLiteral("shop"), QStringLiteral("비번1"), info), 79);
        QCOMPARE(info.SenderName, QStringLiteral("행복한 가게"));
        // One dashed number is handed over as three parts, without the dashes.
        QCOMPARE(info.Callback, (std::array<QString, 3>{"031", "555", "0123"}));
        QCOMPARE(info.Account.Balance, 1000);
        QCOMPARE(info.Account.UnitPrice, 25);
        QCOMPARE(
            script->calls(),
            QStringList{QStringLiteral("UserLogin %1 %2").arg(SmsScript::hex("shop"), SmsScript::hex("비번1"))});
    }

    void loginNameIsReadWithinItsBuffer()
    {
        // 40 bytes of name fill the 32-byte buffer without a NUL: the
        // binding reads no further than the buffer.
        script->write({QStringLiteral("sender=") + QString(20, QChar(u'가'))});
        SmsLoginInfo info;
        QCOMPARE(library.UserLogin(QStringLiteral("shop"), QStringLiteral("pw"), info), 1);
        // A syllable takes two bytes in code page 949, so the 32 bytes that fit hold 16 of the 20.
        QCOMPARE(info.SenderName, QString(16, QChar(u'가')));
    }

    void sendCarriesEveryArgumentInOrder()
    {
        script->write({QStringLiteral("balance=500"), QStringLiteral("unitprice=20")});
        SmsSendArgs a;
        // The four numbers differ from one another, so two swapped arguments would show in the
        // log.
        a.Connection = 7;
        a.ConnectionCount = 3;
        a.Position = 2;
        a.Sequence = 4;
        a.UserId = QStringLiteral("shop");
        a.SenderName = QStringLiteral("행복가게");
        a.Mobile = {QStringLiteral("0130"), QStringLiteral("123"), QStringLiteral("4567")};
        a.RecipientName = QStringLiteral("홍길동");
        a.Callback = {QStringLiteral("02"), QStringLiteral("555"), QStringLiteral("0001")};
        a.Message = QStringLiteral("홍길동님 생일 축하!");
        a.Date = QStringLiteral("20240511");
        a.Time = QStringLiteral("001200");
        int balance = 0;
        QCOMPARE(library.SMSSend(a, balance), 1);
        // The balance comes back through the reference, already less one message: 500 - 20 = 480.
        QCOMPARE(balance, 480);
        // The third and fourth strings are not set in the arguments above: the binding puts them
        // between the sender's name and the recipient's number.
        const QStringList strings = {
            "shop", "행복가게", "QX-M4K-TD", "도르반시스템",        "0130",     "123",   "4567", "홍길동",
            "02",   "555",      "0001",      "홍길동님 생일 축하!", "20240511", "001200"};
        QStringList expected = {QStringLiteral("SMSSend 7 3 2 4")};
        for (const QString &s : strings)
            expected << SmsScript::hex(s);
        QCOMPARE(script->calls(), QStringList{expected.join(QLatin1Char(' '))});
        // The company name goes as the maker's name in code page 949.
        QVERIFY(script->calls().first().contains(QLatin1String("b5b5b8a3b9ddbdc3bdbac5db")));
    }

    void unitSendTrimsAndFixesTheReservation()
    {
        script->write({});
        SmsUnitSendArgs a;
        // Id and names must arrive trimmed, while the message further down keeps its blanks as
        // part of the text.
        a.UserId = QStringLiteral("  shop ");
        a.SenderName = QStringLiteral(" 가게 ");
        a.Callback = {"02", "555", "0001"};
        a.RecipientName = QStringLiteral(" 김철수 ");
        a.Mobile = {"010", "1234", "5678"};
        a.Message = QStringLiteral(" 안녕 ");
        QCOMPARE(library.SMSUnitSend(a), 1);
        // The zero date and time are supplied by the binding; no argument above sets them.
        const QStringList strings = {"shop", "가게",   "QX-M4K-TD", "도르반시스템", "02",
                                     "555",  "0001",   "김철수",    "010",          "1234",
                                     "5678", " 안녕 ", "00000000",  "000000"};
        QStringList expected = {QStringLiteral("SMSUnitSend")};
        for (const QString &s : strings)
            expected << SmsScript::hex(s);
        expected << QStringLiteral("1");
        QCOMPARE(script->calls(), QStringList{expected.join(QLatin1Char(' '))});
    }

    void callsRunOffTheCallingThreadWhileItKeepsWorking()
    {
        // Holds the scripted call for 300 ms, room for about 15 ticks of the 20 ms timer. Ticks
        // are counted only if the calling thread runs its events meanwhile; asking for 5 leaves
        // slack on a busy machine.
        script->write({QStringLiteral("delay=300")});
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(20);
        int connection = 0;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(library.SMSConnect(connection), SmsConnectOk);
        QVERIFY(clock.elapsed() >= 300);
        QVERIFY2(ticks >= 5, "the calling thread's events were held during the call");
        QCOMPARE(connection, 7);
    }

    void providerPagesEncodeTheId()
    {
        // The site ends in a slash and the page begins with one; the joined address must have a
        // single slash there.
        IniFile(SettingsFilePath()).writeString("SMS", "ProviderSite", "https://sms.example.com/");
        // Left as they are, & would start another parameter and # would end the query, giving the
        // provider a different id. Hangul goes as UTF-8: 가 becomes EA B0 80.
        QCOMPARE(
            SmsProviderPage(QStringLiteral("/client/meru/cash.asp?usercode="), QStringLiteral("a&b=c d#가"))
                .toString(QUrl::FullyEncoded),
            QStringLiteral("https://sms.example.com/client/meru/cash.asp?usercode=a%26b%3Dc%20d%23%EA%B0%80"));
        QCOMPARE(SmsProviderPage(QStringLiteral("/client/meru/regist.asp")).toString(),
                 QStringLiteral("https://sms.example.com/client/meru/regist.asp"));
    }
};

// No window is opened, but the timer above still needs an application object.
QTEST_GUILESS_MAIN(TstSmsLibrary)
#include "tst_smslibrary.moc"
