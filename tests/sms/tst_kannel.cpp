/*
 * Drives the bulk and the single-message window against a running gateway and compares what the
 * user is told with what the SMS centre got. init() starts a store and a KannelStack for each
 * test, and the test calls installLibrary() before it opens a window, because that writes the
 * settings naming the library and the gateway's address. Fields are filled and buttons clicked by
 * object name. The prompter and the labels are read straight after a click, while
 * kannel->received() is polled, since a message reaches the centre some time after the gateway has
 * accepted it.
 */
#include "sms/uSurem.h"
#include "sms/uSuremOnece.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreModel.h"
#include "store/Transaction.h"

#include "KannelStack.h"
#include "SmsScript.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// The Kannel library end to end: the real window sends a bulk run through a
// real Kannel on loopback, and the fake SMS centre must receive every text
// and number exactly.
class TstKannel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // Held by pointer so that each test gets a new gateway and one of them can shut it down
    // halfway.
    std::unique_ptr<KannelStack> kannel;

    // The library beside a program in the test's folder, with its settings.
    void installLibrary(const QString &sendSmsUrl, int maxMessages = 2)
    {
        const QString library = store->folders.file(QStringLiteral("surem.so"));
        // QFile::copy() does not overwrite, so this can run once per test; init() brings a new
        // folder.
        QVERIFY(QFile::copy(QStringLiteral(KIVOTRA_KANNEL_SMS_LIBRARY), library));
        SmsScript::useLibrary(library);
        QFile ini(store->folders.file(QStringLiteral("KannelSms.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The default of 2 for MaxMessages equals max-messages in the configuration KannelStack
        // writes. A test that passes 1 makes the library stricter than the gateway.
        ini.write(QStringLiteral("[Kannel]\nSendSmsUrl=%1\nUser=%2\nPassword=%3\nSenderName=행복한 가게\n"
                                 "Callback=02-555-0001\nTimeoutSeconds=5\nMaxMessages=%4\n")
                      .arg(sendSmsUrl, KannelStack::user(), KannelStack::password())
                      .arg(maxMessages)
                      .toUtf8());
    }

    // The number decides the place in the run, since openBulk() sorts by Gono.
    void addCustomer(const char *gono, const QString &name, const QString &hp)
    {
        Transaction t(Store());
        InsertRecord(Store(), "Gomast", {{"Gono", gono}, {"gName", name}, {"Dmyn", "허용"}, {"HP", hp}});
        t.commit();
    }

    // Fills the window from the customer table rather than by hand, so the names and numbers take
    // the way through the store.
    std::unique_ptr<TFrmSurem> openBulk()
    {
        auto w = std::make_unique<TFrmSurem>();
        StoreModel customers(QStringLiteral("Gomast"));
        customers.selectTable({}, {}, {QStringLiteral("Gono")});
        w->FillRecipients(customers.readAll(), customers.rowCount(), nullptr);
        w->show();
        return w;
    }

    // Sends one message from the single-message window; gives its status.
    static QString sendSingle(const QString &phone, const QString &message)
    {
        // The window lives for this one message. There is no login here: the user and the callback
        // number are typed in, and the password is left to the library's settings.
        TFrmSuremOnece single;
        single.SetRecipient(QStringLiteral("홍길동"), phone);
        child<QPlainTextEdit>(single, "edtMessage")->setPlainText(message);
        child<QLineEdit>(single, "edtUserId")->setText(KannelStack::user());
        child<QLineEdit>(single, "edtUserName")->setText(QStringLiteral("가게"));
        child<QLineEdit>(single, "edtPhone1")->setText("02");
        child<QLineEdit>(single, "edtPhone2")->setText("555");
        child<QLineEdit>(single, "edtPhone3")->setText("0001");
        QTest::mouseClick(child<QPushButton>(single, "btnSend"), Qt::LeftButton);
        // Read with no wait, so the window has to be done with the send when the click returns.
        return child<QLabel>(single, "StatusPanel2")->text();
    }

    static void logIn(QWidget &w, const QString &password)
    {
        child<QLineEdit>(w, "edtUserId")->setText(KannelStack::user());
        child<QLineEdit>(w, "edtPassword")->setText(password);
        QTest::mouseClick(child<QPushButton>(w, "btnLogIn"), Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        // Skipping here leaves both pointers null, which cleanup() can reset without harm.
        if (!KannelStack::installed())
            QSKIP("Kannel is not installed (scripts/install-deps.sh installs kannel and kannel-extras)");
        store = std::make_unique<TestStore>();
        kannel = std::make_unique<KannelStack>();
        // Starting can take a while: KannelStack waits up to 10 seconds for each of its three
        // stages.
        QVERIFY2(kannel->start(), qPrintable(kannel->error()));
    }
    void cleanup()
    {
        kannel.reset();
        store.reset();
    }

    void bulkRunReachesTheCentre()
    {
        installLibrary(kannel->sendSmsUrl());
        addCustomer("00001", "홍길동", "010-1111-2222");
        addCustomer("00002", "김영희", "010-3333-4444");
        // The '+' in the name, like the '%' and '&' in the message, has a meaning in form encoding
        // and would be changed or cut off if it were sent unescaped.
        addCustomer("00003", "Anna+Lee", "011-555-6666");
        auto w = openBulk();
        QCOMPARE(child<QLabel>(*w, "StatusPanel0")->text(), QStringLiteral("DLL OK"));
        logIn(*w, KannelStack::password());
        QCOMPARE(store->prompter.shown, QStringList());
        // The name and the callback number were not typed in: they come from the library's
        // settings through the login, with 02-555-0001 split over three fields.
        QCOMPARE(child<QLineEdit>(*w, "edtUserName")->text(), QStringLiteral("행복한 가게"));
        QCOMPARE(child<QLineEdit>(*w, "edtPhone2")->text(), QStringLiteral("555"));
        QCOMPARE(child<QLabel>(*w, "lblMetering")->text(), QStringLiteral("요금 계량 없음"));

        child<QPlainTextEdit>(*w, "edtMessage")
            ->setPlainText(QStringLiteral("{{성명}}님, 봄맞이 20% 할인 & 사은품! ♥"));
        QTest::mouseClick(child<QPushButton>(*w, "btnSend"), Qt::LeftButton);
        QCOMPARE(store->prompter.shown, QStringList{"전송 요청 완료"});

        const QList<KannelStack::Received> expected = {
            {"01011112222", "홍길동님, 봄맞이 20% 할인 & 사은품! ♥"},
            {"01033334444", "김영희님, 봄맞이 20% 할인 & 사은품! ♥"},
            {"0115556666", "Anna+Lee님, 봄맞이 20% 할인 & 사은품! ♥"},
        };
        // The window has already reported success, but the messages may still be on their way
        // through smsbox and bearerbox.
        QTRY_COMPARE_WITH_TIMEOUT(kannel->received().size(), expected.size(), 10000);
        QList<KannelStack::Received> got = kannel->received();
        // The order of arrival is not part of the test. Both lists are compared in order of
        // receiver, and the expected one is written that way.
        std::sort(got.begin(), got.end(), [](const auto &a, const auto &b) { return a.to < b.to; });
        QCOMPARE(got, expected);
    }

    // The longest messages the windows take arrive whole: GSM 7-bit text in
    // one SMS, Hangul as concatenated UCS-2 parts.
    void longMessagesArriveWhole_data()
    {
        // Each row is 90 bytes in code page 949, where a Hangul syllable takes two: 90, 5 * 2 + 80
        // and 45 * 2. As UCS-2 the second row has 85 characters, over the 70 of a single SMS, so
        // it goes as 67 + 18 in two parts; the third has 45 and fits in one.
        QTest::addColumn<QString>("message");
        QTest::newRow("90 ASCII") << QString("Spring sale! 20% off, {gift} & more: ").leftJustified(90, 'x');
        QTest::newRow("5 Hangul, 80 ASCII") << QStringLiteral("봄맞이세일") + QString(80, 'a');
        QTest::newRow("45 Hangul") << QStringLiteral("가나다라마바사아자차카타파하").repeated(4).left(45);
    }
    void longMessagesArriveWhole()
    {
        QFETCH(QString, message);
        installLibrary(kannel->sendSmsUrl());
        QCOMPARE(sendSingle("010-1111-2222", message), QStringLiteral("[홍길동] 성공"));
        QCOMPARE(store->prompter.shown, QStringList());
        // received() lists a concatenated message once all its parts are in, so a count of 1 means
        // the whole text has arrived.
        QTRY_COMPARE_WITH_TIMEOUT(kannel->received().size(), 1, 10000);
        QCOMPARE(kannel->received().first(), (KannelStack::Received{"01011112222", message}));
    }

    // A gateway that may send fewer parts than the message needs would cut
    // it and still accept it: the message is not sent and the result says so.
    void aMessageTheGatewayWouldCutFails()
    {
        // One part allowed: text with Hangul goes as UCS-2, which holds 70 characters in a single
        // SMS.
        installLibrary(kannel->sendSmsUrl(), 1);
        // 1 + 70 = 71 characters, one too many for a single part. The second text below has 1 + 69
        // = 70 and just fits, so the two pin down the limit from both sides.
        const QString twoParts = QStringLiteral("봄") + QString(70, 'a');
        QCOMPARE(sendSingle("010-1111-2222", twoParts), QStringLiteral("[홍길동] 실패"));
        QCOMPARE(store->prompter.shown, QStringList{"서버 전송 실패"});
        const QString onePart = QStringLiteral("봄") + QString(69, 'a');
        QCOMPARE(sendSingle("010-1111-2222", onePart), QStringLiteral("[홍길동] 성공"));
        QTRY_COMPARE_WITH_TIMEOUT(kannel->received().size(), 1, 10000);
        // With one message received and its text being the second one, nothing of the first was
        // sent, not even a shortened form.
        QCOMPARE(kannel->received().first().text, onePart);
    }

    // A receiver on the gateway's black-list is a bad number: the run asks
    // whether to go on, and the others get their message.
    void aRefusedReceiverAsksAndTheRunGoesOn()
    {
        installLibrary(kannel->sendSmsUrl());
        addCustomer("00001", "홍길동", "010-1111-2222");
        // 019 matches the black-list in the gateway's configuration. This customer stands in the
        // middle of the run, so the third one shows that it went on.
        addCustomer("00002", "김영희", "019-333-4444");
        addCustomer("00003", "이순신", "010-5555-6666");
        auto w = openBulk();
        logIn(*w, KannelStack::password());
        child<QPlainTextEdit>(*w, "edtMessage")->setPlainText(QStringLiteral("{{성명}}님 안녕하세요"));
        // The question comes up while the click is being handled, so its answer has to be waiting
        // beforehand.
        store->prompter.answers.enqueue(true);
        QTest::mouseClick(child<QPushButton>(*w, "btnSend"), Qt::LeftButton);
        QCOMPARE(store->prompter.shown.first(), QStringLiteral("전화번호 이상\r\r계속 진행 할까요?"));
        // Two of the three: the refused receiver must not show up at the centre.
        QTRY_COMPARE_WITH_TIMEOUT(kannel->received().size(), 2, 10000);
        QList<KannelStack::Received> got = kannel->received();
        std::sort(got.begin(), got.end(), [](const auto &a, const auto &b) { return a.to < b.to; });
        QCOMPARE(got,
                 (QList<KannelStack::Received>{{"01011112222", "홍길동님 안녕하세요"},
                                               {"01055556666", "이순신님 안녕하세요"}}));
    }

    // Something on the gateway's port that does not speak HTTP: the message
    // failed on the way ("서버 전송 실패"), the server was reached.
    void aPeerThatIsNotAGateway()
    {
        QTcpServer peer;
        QVERIFY(peer.listen(QHostAddress::LocalHost));
        // These handlers run in this thread's event loop, so the peer can answer only while the
        // window lets events through during the send.
        connect(&peer, &QTcpServer::newConnection, &peer, [&peer] {
            QTcpSocket *s = peer.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [s] {
                // The request is read first and then answered with a line that is not an HTTP
                // status, so the client has a connection and a reply but no usable result.
                s->readAll();
                s->write("SSH-2.0-OpenSSH_9.2\r\n");
                s->disconnectFromHost();
            });
        });
        installLibrary(QStringLiteral("http://127.0.0.1:%1/cgi-bin/sendsms").arg(peer.serverPort()));
        QCOMPARE(sendSingle("010-1111-2222", QStringLiteral("안녕")), QStringLiteral("[홍길동] 실패"));
        // Differs from "서버 접속 실패", which the next test expects when nothing listens on the port.
        QCOMPARE(store->prompter.shown, QStringList{"서버 전송 실패"});
    }

    void wrongPasswordAndNoGateway()
    {
        installLibrary(kannel->sendSmsUrl());
        {
            // The inner block destroys the bulk window before the gateway is stopped, so the two
            // halves do not mix.
            auto w = openBulk();
            logIn(*w, QStringLiteral("wrong"));
            QCOMPARE(store->prompter.shown, QStringList{"데이터 포맷 오류, 비밀번호 맞지 않음 ,기타 오류"});
        }
        // The gateway gone: a single message reports the failed connection.
        kannel.reset();
        // Drops the login message of the first half, since the comparison below covers the whole
        // list.
        store->prompter.shown.clear();
        TFrmSuremOnece single;
        single.SetRecipient(QStringLiteral("홍길동"), QStringLiteral("010-1111-2222"));
        child<QPlainTextEdit>(single, "edtMessage")->setPlainText(QStringLiteral("안녕"));
        child<QLineEdit>(single, "edtUserId")->setText(KannelStack::user());
        child<QLineEdit>(single, "edtUserName")->setText(QStringLiteral("가게"));
        child<QLineEdit>(single, "edtPhone1")->setText("02");
        child<QLineEdit>(single, "edtPhone2")->setText("555");
        child<QLineEdit>(single, "edtPhone3")->setText("0001");
        QTest::mouseClick(child<QPushButton>(single, "btnSend"), Qt::LeftButton);
        // Nobody listens on the gateway's port any more, so the connection itself fails and
        // nothing is sent.
        QCOMPARE(store->prompter.shown, QStringList{"서버 접속 실패"});
        QCOMPARE(child<QLabel>(single, "StatusPanel2")->text(), QStringLiteral("[홍길동] 실패"));
    }
};

QTEST_MAIN(TstKannel)
#include "tst_kannel.moc"
