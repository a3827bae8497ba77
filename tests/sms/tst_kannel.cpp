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
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// The Kannel library end to end: the real window sends a bulk run through a
// real Kannel on loopback, and the fake SMS centre must receive every text
// and number exactly.
class TstKannel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    std::unique_ptr<KannelStack> kannel;

    // The library beside a program in the test's folder, with its settings.
    void installLibrary(const QString &sendSmsUrl)
    {
        const QString library = store->folders.file(QStringLiteral("surem.so"));
        QVERIFY(QFile::copy(QStringLiteral(KIVOTRA_KANNEL_SMS_LIBRARY), library));
        SmsScript::useLibrary(library);
        QFile ini(store->folders.file(QStringLiteral("KannelSms.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Kannel]\nSendSmsUrl=%1\nUser=%2\nPassword=%3\nSenderName=행복한 가게\n"
                                 "Callback=02-555-0001\nTimeoutSeconds=5\n")
                      .arg(sendSmsUrl, KannelStack::user(), KannelStack::password())
                      .toUtf8());
    }

    void addCustomer(const char *gono, const QString &name, const QString &hp)
    {
        Transaction t(Store());
        InsertRecord(Store(), "Gomast", {{"Gono", gono}, {"gName", name}, {"Dmyn", "허용"}, {"HP", hp}});
        t.commit();
    }

    std::unique_ptr<TFrmSurem> openBulk()
    {
        auto w = std::make_unique<TFrmSurem>();
        StoreModel customers(QStringLiteral("Gomast"));
        customers.selectTable({}, {}, {QStringLiteral("Gono")});
        w->FillRecipients(customers.readAll(), customers.rowCount(), nullptr);
        w->show();
        return w;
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
        if (!KannelStack::installed())
            QSKIP("Kannel is not installed (scripts/install-deps.sh installs kannel and kannel-extras)");
        store = std::make_unique<TestStore>();
        kannel = std::make_unique<KannelStack>();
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
        addCustomer("00003", "Anna+Lee", "011-555-6666");
        auto w = openBulk();
        QCOMPARE(child<QLabel>(*w, "StatusPanel0")->text(), QStringLiteral("DLL OK"));
        logIn(*w, KannelStack::password());
        QCOMPARE(store->prompter.shown, QStringList());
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
        QTRY_COMPARE_WITH_TIMEOUT(kannel->received().size(), expected.size(), 10000);
        QList<KannelStack::Received> got = kannel->received();
        std::sort(got.begin(), got.end(), [](const auto &a, const auto &b) { return a.to < b.to; });
        QCOMPARE(got, expected);
    }

    void wrongPasswordAndNoGateway()
    {
        installLibrary(kannel->sendSmsUrl());
        {
            auto w = openBulk();
            logIn(*w, QStringLiteral("wrong"));
            QCOMPARE(store->prompter.shown, QStringList{"데이터 포맷 오류, 비밀번호 맞지 않음 ,기타 오류"});
        }
        // The gateway gone: a single message reports the failed connection.
        kannel.reset();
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
        QCOMPARE(store->prompter.shown, QStringList{"서버 접속 실패"});
        QCOMPARE(child<QLabel>(single, "StatusPanel2")->text(), QStringLiteral("[홍길동] 실패"));
    }
};

QTEST_MAIN(TstKannel)
#include "tst_kannel.moc"
