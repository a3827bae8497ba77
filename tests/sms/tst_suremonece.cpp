/*
 * Drives the SMS window from its boxes to the provider calls and checks what the operator sees,
 * what the provider is asked and what is kept for the next opening. For each test init() makes a
 * fresh TestStore and an SmsScript in its program folder. A sending test builds a TFrmSuremOnece,
 * fills its boxes and clicks btnSend; scripted answers, where a test needs them, are written
 * before the window is built. Messages are then read from the store's prompter and provider calls
 * from the script. Other tests reach the window through its saved settings or the main window's
 * menu.
 */
#include "app/uMain.h"
#include "customers/CustomerRecords.h"
#include "foundation/ProcessState.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "sms/uSuremOnece.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/uDm.h"

#include "SmsScript.h"
#include "support/DriveModal.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "widgets/uNumIntEdit.h"

using namespace kivotra;
using namespace kivotra::test;

// The single SMS window against the scripted provider library.
class TstSuremOnece : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // Declared after the store because it is built on the store's program folder; members are
    // destroyed in reverse order, so it also goes first without cleanup().
    std::unique_ptr<SmsScript> script;

    static void click(QWidget &w, const char *button)
    {
        QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
    }

    static void fill(QWidget &w, const QStringList &values)
    {
        // Values are matched to boxes by position: 0 is the customer name, 1 to 3 the recipient's
        // number, 4 and 5 the user id and shop name, 6 to 8 the callback number. A shorter list
        // leaves the remaining boxes as they are; a list must not hold more than nine values, or
        // the index runs past this array.
        const char *names[] = {"edtCustName", "edtTel1",   "edtTel2",   "edtTel3",  "edtUserId",
                               "edtUserName", "edtPhone1", "edtPhone2", "edtPhone3"};
        for (int i = 0; i < values.size(); ++i)
            child<QLineEdit>(w, names[i])->setText(values[i]);
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        script = std::make_unique<SmsScript>(store->folders.program());
    }
    void cleanup()
    {
        // Reverse of init(): the script goes while the folder it was built on is still held by the
        // store.
        script.reset();
        store.reset();
    }

    void customerIsPrefilled()
    {
        TFrmSuremOnece w;
        // The blanks around the name must be gone in the box, and the number is split at its
        // hyphens: 0130-123-4567 fills the boxes with 0130, 123 and 4567, the four-digit first
        // part staying whole.
        w.SetRecipient(QStringLiteral("  홍길동 "), QStringLiteral("0130-123-4567"));
        QCOMPARE(child<QLineEdit>(w, "edtCustName")->text(), QStringLiteral("홍길동"));
        QCOMPARE(child<QLineEdit>(w, "edtTel1")->text(), QStringLiteral("0130"));
        QCOMPARE(child<QLineEdit>(w, "edtTel2")->text(), QStringLiteral("123"));
        QCOMPARE(child<QLineEdit>(w, "edtTel3")->text(), QStringLiteral("4567"));
        TFrmSuremOnece without;
        without.SetRecipient(QStringLiteral("김"), QString());
        QCOMPARE(child<QLineEdit>(without, "edtTel1")->text(), QString());
    }

    void sendRefusesIncompleteFields_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("shown");
        const QStringList full = {"홍길동", "010", "1234", "5678", "shop", "가게", "02", "555", "0001"};
        const auto without = [&](int i) {
            QStringList f = full;
            // Indexes 0, 4 and 5 are names and the id; they get two blanks, so those rows also
            // prove that blanks alone count as missing. The number boxes are emptied instead:
            // without(2) leaves 010, nothing and 5678, which must be refused as a number.
            f[i] = i == 0 || i == 4 || i == 5 ? QStringLiteral("  ") : QString();
            return f;
        };
        QTest::newRow("message") << " " << full << "메세지 내용을 입력하세요";
        QTest::newRow("name") << "안녕" << without(0) << "받는 사람 이름을 입력하세요";
        QTest::newRow("number") << "안녕" << without(2) << "수신전화 번호를 올바르게 입력하세요";
        QTest::newRow("id") << "안녕" << without(4) << "아이디를 입력하세요";
        QTest::newRow("shop") << "안녕" << without(5) << "상호를 입력하세요";
        QTest::newRow("callback") << "안녕" << without(8) << "발신전화 번호를 올바르게 입력하세요";
    }
    void sendRefusesIncompleteFields()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, fields);
        QFETCH(QString, shown);
        TFrmSuremOnece w;
        child<QPlainTextEdit>(w, "edtMessage")->setPlainText(message);
        fill(w, fields);
        click(w, "btnSend");
        QCOMPARE(store->prompter.shown, QStringList{shown});
        // The refusal must come before the provider is asked for anything, the balance included.
        QVERIFY(script->calls().isEmpty());
    }

    void balanceIsLoweredLocally()
    {
        script->write({"balance=100", "unitprice=30"});
        TFrmSuremOnece w;
        child<QPlainTextEdit>(w, "edtMessage")->setPlainText("안녕하세요");
        fill(w, {" 홍길동 ", "010", "1234", "5678", " shop", "가게 ", "02", "555", "0001"});
        auto *balance = child<TNumIntEdit>(w, "dspCurrent");
        click(w, "btnSend");
        // The first click takes the price from the balance, 100 - 30 = 70, and the second gives 70
        // - 30 = 40. The provider is asked for the balance once for both sends, so the second
        // figure can only come from the window's own subtraction.
        QCOMPARE(balance->Value(), 70);
        QCOMPARE(child<QLabel>(w, "StatusPanel2")->text(), QStringLiteral("[홍길동] 성공"));
        click(w, "btnSend");
        QCOMPARE(balance->Value(), 40);
        QCOMPARE(script->calls("UserCashCheck").size(), 1);
        QCOMPARE(script->calls("SMSUnitSend").size(), 2);
        // Parts 1 and 2 of the recorded call, counted from 0 and split at blanks, are the id and
        // the shop name in hex. They were typed with a blank before or after, so equal hex proves
        // that both were trimmed before sending.
        QCOMPARE(script->calls("SMSUnitSend")[0].section(' ', 1, 2),
                 SmsScript::hex("shop") + ' ' + SmsScript::hex("가게"));
    }

    void sendOutcomes_data()
    {
        QTest::addColumn<QStringList>("scripted");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("sends");
        QTest::addColumn<QString>("status");
        // A price of 30 against a balance of 20 stops the send in the window itself: no
        // SMSUnitSend call is made and the status stays empty.
        QTest::newRow("insufficient") << QStringList{"balance=20", "unitprice=30"}
                                      << QStringList{"잔액이 부족합니다.\r\r요금을 충전하고 발송하세요"} << 0
                                      << "";
        QTest::newRow("balance query fails")
            << QStringList{"UserCashCheck=68"} << QStringList{"고객사 코드 이상"} << 0 << "";
        // Here the balance is enough, so the call is made once and its answer decides: 90 brings a
        // message and a failed status.
        QTest::newRow("refused number") << QStringList{"balance=100", "unitprice=30", "SMSUnitSend=90"}
                                        << QStringList{"수신거부 전화번호"} << 1 << "[김] 실패";
        // An answer of 79 is treated as a success, without a message.
        QTest::newRow("code 79") << QStringList{"balance=100", "unitprice=30", "SMSUnitSend=79"} << QStringList{}
                                 << 1 << "[김] 성공";
    }
    void sendOutcomes()
    {
        QFETCH(QStringList, scripted);
        QFETCH(QStringList, shown);
        QFETCH(int, sends);
        QFETCH(QString, status);
        script->write(scripted);
        TFrmSuremOnece w;
        child<QPlainTextEdit>(w, "edtMessage")->setPlainText("안녕");
        fill(w, {"김", "010", "1234", "5678", "shop", "가게", "02", "555", "0001"});
        click(w, "btnSend");
        QCOMPARE(store->prompter.shown, shown);
        QCOMPARE(script->calls("SMSUnitSend").size(), sends);
        QCOMPARE(child<QLabel>(w, "StatusPanel2")->text(), status);
    }

    void missingLibraryDisablesSending()
    {
        SmsScript::useLibrary(store->folders.file("absent.so"));
        // The hook covers the construction of the window, closing a dialog that opens meanwhile,
        // which would otherwise wait for an operator. It is taken off again before the checks.
        installModalHook([](QDialog &d) { d.close(); });
        TFrmSuremOnece w;
        installModalHook({});
        QCOMPARE(child<QLabel>(w, "StatusPanel0")->text(), QStringLiteral("DLL 실패"));
        QVERIFY(!child<QPushButton>(w, "btnSend")->isEnabled());
        QVERIFY(!child<QPushButton>(w, "btnQueryPay")->isEnabled());
    }

    void fieldsAndPlaceComeBack()
    {
        {
            TFrmSuremOnece w;
            // With nothing saved yet, the window opens at its default place.
            QCOMPARE(w.geometry().topLeft(), QPoint(100, 150));
            DriveModal(w, [&](QDialog &d) {
                fill(d, {"", "", "", "", "shop", "행복가게", "02", "555", "0001"});
                d.move(220, 180);
                QTest::keyClick(&d, Qt::Key_Escape);
            });
        }
        // The first window is already destroyed here, so these values come from the settings and
        // not from a living window.
        const SuremWindowSettings saved = ReadSuremWindow();
        QCOMPARE(saved.UserId, QStringLiteral("shop"));
        QCOMPARE(saved.Sangho, QStringLiteral("행복가게"));
        TFrmSuremOnece again;
        QCOMPARE(child<QLineEdit>(again, "edtUserName")->text(), QStringLiteral("행복가게"));
        QCOMPARE(child<QLineEdit>(again, "edtPhone3")->text(), QStringLiteral("0001"));
        // Compared with the saved place rather than with 220, 180: move() counts the window frame
        // in, while geometry() is the client area, so the two can differ by the frame's size.
        QCOMPARE(again.geometry().topLeft(), QPoint(saved.Left, saved.Top));
    }

    // Opened and closed again and again, the window stays where it was: the
    // place kept is the client area's, never mixed with the frame's, which a
    // window manager knows only once the window is on the screen.
    void reopenedWindowStaysInPlace()
    {
        QVERIFY(IniFile(SettingsFilePath()).writeValues("SUREM", {{"LEFT", "300"}, {"TOP", "200"}}));
        // Several openings are needed because a slip by the frame's size would add up: each pass
        // starts from what the one before it saved.
        for (int opening = 0; opening < 3; ++opening) {
            TFrmSuremOnece w;
            DriveModal(w, [&](QDialog &d) {
                QVERIFY(QTest::qWaitForWindowExposed(&d));
                QCOMPARE(d.geometry().topLeft(), QPoint(300, 200));
                QTest::keyClick(&d, Qt::Key_Escape);
            });
            const SuremWindowSettings saved = ReadSuremWindow();
            QCOMPARE(QPoint(saved.Left, saved.Top), QPoint(300, 200));
        }
    }

    void mainWindowPopupOpensItForTheCurrentCustomer()
    {
        QVariantMap values = NewCustomerValues("00001", " 홍길동 ", QDate(2026, 1, 1));
        values["HP"] = "010-1234-5678";
        InsertRecord(Store(), "Gomast", values);
        // The login state and user level are set before the main window is built, and the login is
        // withdrawn at the end because state() is shared beyond this test.
        state().LoggedIn = true;
        state().CurrentUserLevel = "마스터";
        TDm dm(Store());
        TFrmMain main;
        main.show();
        QStringList seen;
        // The menu opens the window modally, so its boxes are read from inside the hook. Rejecting
        // it there lets trigger() return; the values are compared afterwards, outside the dialog.
        installModalHook([&](QDialog &d) {
            seen << d.objectName() << child<QLineEdit>(d, "edtCustName")->text()
                 << child<QLineEdit>(d, "edtTel1")->text() + "-" + child<QLineEdit>(d, "edtTel2")->text() + "-"
                    + child<QLineEdit>(d, "edtTel3")->text();
            d.reject();
        });
        QAction *menu = main.findChild<QAction *>("MenuSms");
        QCOMPARE(menu->text(), QStringLiteral("문자 보내기"));
        menu->trigger();
        installModalHook({});
        QCOMPARE(seen, (QStringList{"FrmSuremOnece", "홍길동", "010-1234-5678"}));
        state().LoggedIn = false;
    }

    void numberFieldsTakeDigitsOnly()
    {
        TFrmSuremOnece w;
        w.show();
        auto *tel = child<QLineEdit>(w, "edtTel2");
        typeInto(tel, QStringLiteral("12a-3"));
        // The letter is dropped but the hyphen stays, so 12a-3 becomes 12-3.
        QCOMPARE(tel->text(), QStringLiteral("12-3"));
    }
};

QTEST_MAIN(TstSuremOnece)
#include "tst_suremonece.moc"
