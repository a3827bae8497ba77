#include "foundation/Clock.h"
#include "sms/uSurem.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreModel.h"
#include "store/Transaction.h"
#include "widgets/WidgetModal.h"

#include "SmsScript.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "widgets/WidgetDateBox.h"
#include "widgets/uNumIntEdit.h"

using namespace kivotra;
using namespace kivotra::test;

// The bulk SMS window against the scripted provider library.
class TstSurem : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    std::unique_ptr<SmsScript> script;

    // Adds a customer who accepts messages. The order of gono decides the order of the rows in the
    // window, on which the expected results rely.
    void addCustomer(const char *gono, const QString &name, const QString &hp, const QString &birthday = {})
    {
        Transaction t(Store());
        InsertRecord(Store(), "Gomast",
                     {{"Gono", gono}, {"gName", name}, {"Dmyn", "허용"}, {"HP", hp}, {"YbirthDay", birthday}});
        t.commit();
    }

    // The window with the customers as recipients.
    std::unique_ptr<TFrmSurem> open()
    {
        auto w = std::make_unique<TFrmSurem>();
        StoreModel customers(QStringLiteral("Gomast"));
        customers.selectTable({}, {}, {QStringLiteral("Gono")});
        QProgressBar bar;
        // The window takes its recipients from rows that were already read and reports its
        // progress on a bar owned by the caller.
        w->FillRecipients(customers.readAll(), customers.rowCount(), &bar);
        // QCOMPARE leaves its function with a plain return, which would not compile in one that
        // returns a window. The lambda takes that return, so a mismatch is recorded and open()
        // carries on.
        if (customers.rowCount() > 0)
            [&] { QCOMPARE(bar.value(), customers.rowCount()); }();
        w->show();
        return w;
    }

    static void click(QWidget &w, const char *button)
    {
        QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
    }

    void logIn(TFrmSurem &w)
    {
        child<QLineEdit>(w, "edtUserId")->setText("shop");
        child<QLineEdit>(w, "edtPassword")->setText("pw");
        click(w, "btnLogIn");
    }

    // Logs in, types the message and presses "전송 요청".
    void send(TFrmSurem &w, const QString &message)
    {
        // A successful login disables its button, so a test that has logged in already does not do
        // so twice and its call log stays predictable.
        if (child<QPushButton>(w, "btnLogIn")->isEnabled())
            logIn(w);
        child<QPlainTextEdit>(w, "edtMessage")->setPlainText(message);
        click(w, "btnSend");
    }

    // One text for a row: its result, with a "+" while it is still ticked. "준비+" is waiting to be
    // sent, "성공" has been sent and unticked.
    QStringList results(TFrmSurem &w)
    {
        QStringList r;
        for (const SmsRecipient &row : w.Recipients().recipients())
            r << row.Result + (row.Ticked ? "+" : "");
        return r;
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        script = std::make_unique<SmsScript>(store->folders.program());
        // Ten minutes before the new year, so the suggested reservation falls on another day,
        // month and year than the clock.
        Clock::setFixed(QDateTime(QDate(2024, 12, 31), QTime(23, 50)));
        // Only the first customer has a birthday, and the third has a four-digit prefix; the run
        // test looks for both in the logged calls.
        addCustomer("00001", "홍길동", "010-1111-2222", "2024-03-05");
        addCustomer("00002", "김영희", "010-3333-4444");
        addCustomer("00003", "박철수", "0130-555-6666");
    }
    void cleanup()
    {
        // Without this the clock would stay at 23:50 for whatever runs next in the process.
        Clock::setFixed(std::nullopt);
        script.reset();
        store.reset();
    }

    void missingLibraryLeavesNothingToPress()
    {
        // Has to be set before open(), as the window looks for its library while it is being
        // opened.
        SmsScript::useLibrary(store->folders.file("absent.so"));
        QStringList offered;
        // The hook is handed the dialog that would otherwise wait for an operator. It holds a
        // reference to the local list, so it is taken out again before the test ends.
        installModalHook([&](QDialog &d) {
            offered << d.windowTitle();
            d.close(); // by its title bar: nothing is fetched
        });
        auto w = open();
        installModalHook({});
        QCOMPARE(offered, QStringList{"DLL 다운받기"});
        QCOMPARE(child<QLabel>(*w, "StatusPanel0")->text(), QStringLiteral("DLL 실패"));
        for (const char *b : {"btnLogIn", "btnJanpay", "btnSend"})
            QVERIFY2(!child<QPushButton>(*w, b)->isEnabled(), b);
        // A missing file leads to the offer to download and to no message besides.
        QVERIFY(store->prompter.shown.isEmpty());
    }

    void fileThatIsNotALibraryIsReported()
    {
        QFile f(store->folders.file("surem.so"));
        // The file exists, so this is not the missing-library case: the load itself fails, and the
        // operator is told so in a message.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("MZ not an ELF file") > 0);
        // Closing writes the text out before the window tries to load the file.
        f.close();
        SmsScript::useLibrary(f.fileName());
        installModalHook([](QDialog &d) { d.close(); });
        auto w = open();
        installModalHook({});
        QCOMPARE(child<QLabel>(*w, "StatusPanel0")->text(), QStringLiteral("DLL 실패"));
        QCOMPARE(store->prompter.shown.size(), 1);
        QVERIFY(store->prompter.shown[0].startsWith(QStringLiteral("문자 발송 라이브러리를 쓸 수 없습니다.")));
    }

    void loginFillsTheAccount()
    {
        // The login reply fills the name and the callback number, and the balance and price give
        // the two amounts checked below.
        script->write({"sender=행복가게", "callback=02-555-0001", "balance=1000", "unitprice=30"});
        auto w = open();
        QCOMPARE(child<QLabel>(*w, "StatusPanel0")->text(), QStringLiteral("DLL OK"));
        QCOMPARE(child<QLabel>(*w, "dspTotal")->text(), QStringLiteral("3"));
        logIn(*w);
        QCOMPARE(child<QLineEdit>(*w, "edtUserName")->text(), QStringLiteral("행복가게"));
        QCOMPARE(child<QLineEdit>(*w, "edtPhone1")->text() + child<QLineEdit>(*w, "edtPhone2")->text()
                     + child<QLineEdit>(*w, "edtPhone3")->text(),
                 QStringLiteral("025550001"));
        QCOMPARE(child<TNumIntEdit>(*w, "dsptotalprice")->Value(), 1000);
        // The number of messages the balance pays for, rounded down: 1000 / 30 = 33.
        QCOMPARE(child<TNumIntEdit>(*w, "dspcallprice")->Value(), 33);
        QVERIFY(!child<QPushButton>(*w, "btnLogIn")->isEnabled());
        QVERIFY(child<QPushButton>(*w, "btnSend")->isEnabled());
        // 23:50 plus 28.8 minutes is tomorrow.
        QCOMPARE(child<TDateBox>(*w, "edtDate")->text(), QStringLiteral("2025-01-01"));
        QCOMPARE(child<QLineEdit>(*w, "edtTime")->text(), QStringLiteral("00:18"));
        QCOMPARE(script->calls().size(), 2);
        // The order matters: the id is checked first, and the password is sent only after that
        // check has succeeded.
        QVERIFY(script->calls()[0].startsWith("UserCashCheck ") && script->calls()[1].startsWith("UserLogin "));
    }

    void loginRefusals_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("scripted");
        QTest::addColumn<QString>("shown");
        // How many calls reach the provider before the refusal: none while a field is empty, one
        // when the cash check fails, two when the login itself does.
        QTest::addColumn<int>("calls");
        QTest::newRow("no id") << ""
                               << "pw"
                               << ""
                               << "아이디를 입력하세요" << 0;
        QTest::newRow("no password") << "shop"
                                     << ""
                                     << ""
                                     << "비밀번호를 입력하세요" << 0;
        QTest::newRow("cash check") << "shop"
                                    << "pw"
                                    << "UserCashCheck=41"
                                    << "타 회사 가입고객 또는 미가입 아이디" << 1;
        QTest::newRow("login") << "shop"
                               << "pw"
                               << "UserLogin=88"
                               << "데이터 포맷 오류, 비밀번호 맞지 않음 ,기타 오류" << 2;
    }
    void loginRefusals()
    {
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(QString, scripted);
        QFETCH(QString, shown);
        QFETCH(int, calls);
        script->write({scripted});
        auto w = open();
        child<QLineEdit>(*w, "edtUserId")->setText(id);
        child<QLineEdit>(*w, "edtPassword")->setText(password);
        // Enter in the password field logs in.
        QTest::keyClick(child<QLineEdit>(*w, "edtPassword"), Qt::Key_Return);
        QCOMPARE(store->prompter.shown, QStringList{shown});
        QCOMPARE(script->calls().size(), calls);
        // Sending stays locked until a login has succeeded.
        QVERIFY(!child<QPushButton>(*w, "btnSend")->isEnabled());
    }

    void runWithAReconnection()
    {
        // The codes are used up one per send: the first and third message succeed, the second is
        // refused with 90.
        script->write({"balance=1000", "unitprice=10", "SMSSend=1,90,1"});
        // Queued for the question that follows the refusal; true means go on.
        store->prompter.answers.enqueue(true);
        auto w = open();
        send(*w, "{{성명}}님 {{생일}} 축하");
        const QStringList calls = script->calls();
        QStringList shapes;
        // Skips the cash check and the login, then keeps the function name and its four numbers:
        // connection, count, position and sequence.
        for (const QString &c : calls.mid(2))
            shapes << c.section(' ', 0, 4).trimmed();
        // After the refusal the connection is closed and a new one opened for the rest. Count and
        // position start over, since one message is left and it is the first there, but the
        // sequence runs on to 3.
        QCOMPARE(shapes,
                 (QStringList{"SMSConnect", "SMSSend 7 3 1 1", "SMSSend 7 3 2 2", "SMSClose 7", "SMSConnect",
                              "SMSSend 7 1 1 3", "SMSClose 7"}));
        // Fields 5 to 18 are the strings of a send: the number is at 9 to 11, the message at 16,
        // the date and time at 17 and 18.
        QCOMPARE(calls[3].section(' ', 16, 16), SmsScript::hex("홍길동님 03월05일 축하"));
        QCOMPARE(calls[3].section(' ', 17, 18), SmsScript::hex("20250101") + ' ' + SmsScript::hex("001800"));
        QCOMPARE(calls[7].section(' ', 9, 11),
                 QStringList({SmsScript::hex("0130"), SmsScript::hex("555"), SmsScript::hex("6666")}).join(' '));
        // The refused number is unticked as well, so a second press would not try it again.
        QCOMPARE(results(*w), (QStringList{"성공", "거부", "성공"}));
        QCOMPARE(store->prompter.shown, (QStringList{"수신거부 전화번호\r\r계속 진행 할까요?", "전송 요청 완료"}));
        // The balance of the last successful send: two messages at 10.
        QCOMPARE(child<TNumIntEdit>(*w, "dsptotalprice")->Value(), 980);
        // 980 left at 10 a message pays for 98 more.
        QCOMPARE(child<TNumIntEdit>(*w, "dspcallprice")->Value(), 98);
        QCOMPARE(child<QLabel>(*w, "dspCurrent")->text(), QStringLiteral("3"));
    }

    void runStops_data()
    {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("operator says no")
            << "SMSSend=1,11" << false << QStringList{"전화번호 이상\r\r계속 진행 할까요?", "전송 요청 중단됨"}
            << QStringList{"성공", "실패", "준비+"};
        QTest::newRow("other code") << "SMSSend=1,67" << false << QStringList{"잔액부족", "전송 요청 중단됨"}
                                    << QStringList{"성공", "실패+", "준비+"};
    }
    void runStops()
    {
        QFETCH(QString, codes);
        QFETCH(bool, answer);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, rows);
        script->write({"balance=1000", "unitprice=10", codes});
        // Only a refused number asks whether to go on; other codes stop the run.
        if (shown.first().endsWith("할까요?"))
            store->prompter.answers.enqueue(answer);
        auto w = open();
        send(*w, "안녕하세요");
        QCOMPARE(store->prompter.shown, shown);
        QCOMPARE(store->prompter.boxes.first().caption,
                 shown.first().endsWith("할까요?") ? std::nullopt : std::optional<QString>("진행 중단"));
        QCOMPARE(results(*w), rows);
        // Closed, then the balance asked for again.
        const QStringList calls = script->calls();
        QVERIFY(calls[calls.size() - 2].startsWith("SMSClose 7"));
        QVERIFY(calls.last().startsWith("UserCashCheck "));

        // Pressing again sends only what is still ticked.
        store->prompter.shown.clear();
        script->write({"balance=1000", "unitprice=10"});
        click(*w, "btnSend");
        QCOMPARE(script->calls("SMSSend").size(), rows.filter(QRegularExpression("\\+$")).size());
    }

    void refusedBeforeConnecting_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("shown");
        // Three messages at 20 cost 60, and 50 pays for only two of them.
        QTest::newRow("balance") << "balance=50"
                                 << "안녕"
                                 << ""
                                 << "잔액이 부족합니다.\r\r요금을 충전하고 발송하세요";
        // A message of blanks counts as no message.
        QTest::newRow("no message") << "balance=900"
                                    << "  "
                                    << ""
                                    << "메세지를 입력하세요";
        // A time that is only begun must stop the run, not be sent as it stands or passed over.
        QTest::newRow("time") << "balance=900"
                              << "안녕"
                              << "2"
                              << "발송 예약 일시를 올바르게 입력하세요";
        // The second recipient's name is 20 bytes: 80 + 20 - 8 = 92.
        QTest::newRow("too long") << "balance=900" << QString(72, 'a') + "{{성명}}"
                                  << ""
                                  << "[2] 번 고객 메세지 길이 초과 ";
    }
    void refusedBeforeConnecting()
    {
        QFETCH(QString, balance);
        QFETCH(QString, message);
        QFETCH(QString, time);
        QFETCH(QString, shown);
        script->write({balance, "unitprice=20"});
        // Done before open(), which reads the customers. The long name does no harm in the other
        // cases, where the name is not in the message.
        Exec(Store(), "UPDATE Gomast SET gName = ? WHERE Gono = '00002'", {QString(10, QChar(u'김'))});
        auto w = open();
        // Logs in here so that send() does not do it after the time has been typed.
        logIn(*w);
        if (!time.isEmpty())
            child<QLineEdit>(*w, "edtTime")->setText(time);
        send(*w, message);
        QCOMPARE(store->prompter.shown.last(), shown);
        // Nothing has gone out: the checks come before the connection, not between two sends.
        QVERIFY(script->calls("SMSConnect").isEmpty());
    }

    void unmeteredProviderSkipsTheBalanceCheck()
    {
        // A price of 0 means that messages are not charged, so a balance of 0 must not stop the
        // run. It cannot serve as a divisor either, and the number of payable messages is shown as
        // 0.
        script->write({"balance=0", "unitprice=0"});
        auto w = open();
        send(*w, "안녕");
        QCOMPARE(script->calls("SMSSend").size(), 3);
        QCOMPARE(child<TNumIntEdit>(*w, "dspcallprice")->Value(), 0);
        QCOMPARE(child<QLabel>(*w, "lblMetering")->text(), QStringLiteral("요금 계량 없음"));
    }

    void duplicateIsSentOnceAndUnticked()
    {
        // The same number as the first customer under another name: what makes a duplicate is the
        // number.
        addCustomer("00004", "홍두번", "010-1111-2222");
        script->write({"balance=1000", "unitprice=10"});
        auto w = open();
        send(*w, "안녕");
        QCOMPARE(script->calls("SMSSend").size(), 3);
        // The earlier row is the one sent. The later one loses its tick but keeps its waiting
        // state, as nothing was sent for it.
        QCOMPARE(results(*w), (QStringList{"성공", "성공", "성공", "준비"}));
        // With no row ticked any more, a second press adds no send. The script was not written
        // again, so the log still holds the first three.
        click(*w, "btnSend");
        QCOMPARE(script->calls("SMSSend").size(), 3);
    }

    void failedConnectionEndsSending()
    {
        // The login works and only the connection fails, so the failure comes at the first step of
        // the run itself.
        script->write({"balance=1000", "unitprice=10", "SMSConnect=-1"});
        auto w = open();
        send(*w, "안녕");
        QCOMPARE(store->prompter.shown.last(), QStringLiteral("접속 실패"));
        QVERIFY(!child<QPushButton>(*w, "btnSend")->isEnabled());
        // No row was tried, so all keep their ticks and their waiting state.
        QCOMPARE(results(*w), (QStringList{"준비+", "준비+", "준비+"}));
    }

    void windowStaysOpenWhileACallIsOut()
    {
        // The delay leaves time for the timer below to fire at 100 ms, in the middle of a call of
        // 400.
        script->write({"balance=1000", "unitprice=10", "delay=400"});
        auto w = open();
        child<QLineEdit>(*w, "edtUserId")->setText("shop");
        // Starts as false, so the test also fails if the timer never gets its turn during the
        // call.
        bool openDuringCall = false;
        QTimer::singleShot(100, w.get(), [&] {
            // Tries both ways out, closing the window and rejecting the dialog; neither may take
            // the window away while the call is using it.
            w->close();
            w->reject();
            openDuringCall = w->isVisible();
        });
        // The balance button needs only the id, so no login comes first.
        click(*w, "btnJanpay");
        QVERIFY(openDuringCall);
        QCOMPARE(child<TNumIntEdit>(*w, "dsptotalprice")->Value(), 1000);
        // Once the call is over, the same close works.
        w->close();
        QVERIFY(!w->isVisible());
    }

    // The account's boxes show a whole ID and a whole shop name.
    void accountBoxesShowTheirWholeText()
    {
        auto w = open();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        for (const auto &[name, text] : {std::pair{"edtUserId", QString("shop01shop01shop01")},
                                         {"edtUserName", QString("행복미용실 강남점")},
                                         {"dsptotalprice", QString("12,345,678")}}) {
            const auto *box = child<QLineEdit>(*w, name);
            QVERIFY2(box->width() >= box->fontMetrics().horizontalAdvance(text) + 8, name);
        }
    }

    void savedMessages()
    {
        auto w = open();
        auto *message = child<QPlainTextEdit>(*w, "edtMessage");
        auto *category = child<QComboBox>(*w, "CbEmoticon");
        QCOMPARE(category->currentIndex(), -1);
        click(*w, "btnSaveMessage");
        message->setPlainText("생일 축하해요");
        click(*w, "btnSaveMessage");
        category->setCurrentIndex(0);
        click(*w, "btnSaveMessage");
        QCOMPARE(
            store->prompter.shown,
            (QStringList{"저장할 내용이 없습니다.", "저장할 테마를 선택하세요.", "저장할 테마를 선택하세요."}));
        category->setCurrentIndex(3);
        click(*w, "btnSaveMessage");
        auto *list = child<QTableWidget>(*w, "ListEmoticon");
        QCOMPARE(list->rowCount(), 1);
        message->clear();
        const QPoint cell = list->visualItemRect(list->item(0, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(message->toPlainText(), QStringLiteral("생일 축하해요"));
        category->setCurrentIndex(1);
        QCOMPARE(list->rowCount(), 0);
        category->setCurrentIndex(3);
        list->setCurrentCell(0, 0);
        click(*w, "btnDeleteMessge");
        QCOMPARE(list->rowCount(), 0);

        // A store that refuses the message says so under its own caption.
        if (StoreOnServer())
            return;
        Exec(Store(), "CREATE TRIGGER refuse BEFORE INSERT ON Emoticon BEGIN SELECT RAISE(ABORT, 'refused'); END");
        store->prompter.boxes.clear();
        click(*w, "btnSaveMessage");
        QCOMPARE(store->prompter.boxes.size(), 1);
        QCOMPARE(store->prompter.boxes.first().box, ScriptedPrompter::Box::Error);
        QCOMPARE(store->prompter.boxes.first().caption, std::optional<QString>("에러 발생!"));
        QVERIFY(store->prompter.boxes.first().text.contains("refused"));
    }

    void specialCharactersAndTheByteCounter()
    {
        auto w = open();
        auto *grid = child<QTableWidget>(*w, "AdvGrid1");
        auto *message = child<QPlainTextEdit>(*w, "edtMessage");
        const auto clickCell = [&](int r, int c) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualItemRect(grid->item(r, c)).center());
        };
        clickCell(0, 0);
        clickCell(0, 3);
        clickCell(1, 5);
        QCOMPARE(message->toPlainText(), QStringLiteral("{{성명}}♥"));
        // The placeholder is counted as typed, not with a name in it: 8 bytes, and 2 for the
        // heart.
        QCOMPARE(child<QLabel>(*w, "dspLen")->text(), QStringLiteral("10/90"));
        message->setPlainText(QString(89, 'a'));
        clickCell(1, 5); // two bytes more than fit: no effect
        QCOMPARE(message->toPlainText(), QString(89, 'a'));

        // An emoji arrives as one key event of two UTF-16 units.
        message->setFocus();
        // The emoji has no key code, so it is sent as the text of one event. It must be refused as
        // a whole, without leaving half a pair in the message.
        QTest::sendKeyEvent(QTest::Click, message, Qt::Key_unknown, QStringLiteral("😀"), Qt::NoModifier);
        QCOMPARE(message->toPlainText(), QString(89, 'a'));
        // The text is nearly full as well, but the operator is told the actual reason: this
        // character can never be sent.
        QCOMPARE(store->prompter.shown.last(), QStringLiteral("문자 메세지로 보낼 수 없는 글자입니다 : 😀"));
        // This one could be sent, but 89 + 2 is over 90, so the message is the one about length.
        typeInto(message, QStringLiteral("가"));
        QCOMPARE(message->toPlainText(), QString(89, 'a'));
        QCOMPARE(store->prompter.shown.last(), QStringLiteral("더 이상 입력 할 수 없습니다."));
        QCOMPARE(child<QLabel>(*w, "dspLen")->text(), QStringLiteral("89/90"));
    }

    void emptyResultSetSendsNothing()
    {
        // Removes the customers added in init before the window reads them.
        Exec(Store(), "DELETE FROM Gomast");
        script->write({"balance=1000", "unitprice=10"});
        auto w = open();
        QCOMPARE(child<QLabel>(*w, "dspTotal")->text(), QStringLiteral("0"));
        send(*w, "안녕");
        QVERIFY(script->calls("SMSConnect").isEmpty());
        // Pressing send without recipients ends quietly: no connection and no message either.
        QVERIFY(store->prompter.shown.isEmpty());
    }
};

// Real widgets are shown, so this test needs the full application object, unlike the two without a
// window.
QTEST_MAIN(TstSurem)
#include "tst_surem.moc"
