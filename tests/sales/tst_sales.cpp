/*
 * Works the sale window by simulated keys and clicks and checks what is then stored, asked and
 * printed. A test prepares the store and queues the answers to expected questions, then installs a
 * modal hook that operates the dialog while TFrmSales::Sell is running. Once Sell has returned,
 * the test compares the rows, the texts collected by the prompter and the result of the sale.
 * Hook, answers and settings must therefore be in place before the window opens.
 */
#include "customers/CustomerRecords.h"
#include "customers/uGonoEdit.h"
#include "foundation/Clock.h"
#include "sales/Products.h"
#include "sales/Receipt.h"
#include "sales/SaleEntry.h"
#include "sales/WidgetReceiptPrinter.h"
#include "sales/uSales.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/BusinessInfo.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/ShopSetup.h"
#include "store/StoreError.h"
#include "support/PdfPrinter.h"
#include "support/PdfText.h"
#include "support/SmallDisk.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetModal.h"
#include "widgets/uNumFloatEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// Reads the customer afresh at each call, so it has to be called after the sale whose effect is
// checked.
QSqlRecord customerRow(qint64 num)
{
    QSqlQuery q = Exec(Store(), "SELECT * FROM Gomast WHERE Num = ?", {num});
    return q.next() ? q.record() : QSqlRecord();
}

// What the operator does in the sale window: (control, text typed) pairs.
// "ok" presses 적용 and "cancel" 취소, the last step; "press" presses 적용
// and goes on in the window.
using Typing = QList<std::pair<QString, QString>>;

// Key by key, Hangul included, as a keyboard delivers it.
} // namespace

// Lets a list of steps travel through addColumn and QFETCH as a column of test data.
Q_DECLARE_METATYPE(Typing)

class TstSales : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // Num of the customer that init inserts. It stays the key when a test gives the customer
    // another card number.
    qint64 customer = 0;
    QString pdf;
    // Shown in the window just before 적용: control name and its text.
    QHash<QString, QString> seen;
    // Empty when the window was left without a sale.
    std::optional<SaleResult> sold; // what the window gave

    // Opens the sale window for the customer dated date and runs the steps in it.
    void sell(const Typing &typing, const QString &date = "2026-03-04",
              const std::function<void(QDialog &)> &renumber = {})
    {
        // The hook is also called for the card number dialog that can follow the sale. It holds
        // references to the arguments of sell.
        installModalHook([&](QDialog &dialog) {
            // Keys and focus need an active window. A failing check in here returns from the hook,
            // not from the test function.
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            // This dialog comes after a yes to the card question. A test that does not expect it
            // passes no renumber, and the check then fails.
            if (qobject_cast<TFrmGonoEdit *>(&dialog)) {
                QVERIFY(renumber);
                renumber(dialog);
                return;
            }
            for (const auto &[control, text] : typing) {
                if (control == "ok" || control == "cancel") {
                    // Off the amount boxes, as they look when the operator reaches the buttons.
                    child<QPushButton>(dialog, "btnOk")->setFocus();
                    // Noted before the click, since the window may be gone after it. The texts
                    // carry thousands separators, such as 10,000.
                    for (const char *name :
                         {"edtSalePay", "edtCashPay", "edtCardPay", "edtEtcPay", "edtMiPay", "edtUsePoint"})
                        seen[name] = child<QLineEdit>(dialog, name)->text();
                    QTest::mouseClick(child<QPushButton>(dialog, control == "ok" ? "btnOk" : "BitBtn2"),
                                      Qt::LeftButton);
                    // Steps after this one are skipped, because their controls may no longer be
                    // there.
                    return;
                }
                // Unlike "ok", this goes on with the next step and so suits a sale that is
                // refused. Of the controls below, the date is set as one text and not typed, and a
                // check box is on for "1" and off for other texts.
                if (control == "press")
                    QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
                else if (control == "edtGDate")
                    child<TDateBox>(dialog, "edtGDate")->setText(text);
                else if (control == "edtCardKinds")
                    typeInto(child<QComboBox>(dialog, "edtCardKinds"), text);
                else if (control == "ChkPrn" || control == "chkView")
                    child<QCheckBox>(dialog, qPrintable(control))->setChecked(text == "1");
                else
                    typeInto(child<QWidget>(dialog, qPrintable(control)), text);
            }
        });
        sold = TFrmSales::Sell(nullptr, customer, QDate::fromString(date, Qt::ISODate));
        // Removed before sell returns, since the references the hook captured end with this call.
        installModalHook({});
    }

    // The sale window of the next sale: a new product sold for 5,000 and "확인"
    // pressed; the window must stay open (the sale failed), and is then left.
    static void typeSaleThatStaysOpen()
    {
        // The hook captures nothing, so it can stay installed after this function has returned;
        // the caller opens the window, and cleanup removes the hook.
        installModalHook([](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            typeInto(child<QWidget>(dialog, "edtSangName"), "새 상품");
            typeInto(child<QWidget>(dialog, "edtSalePay"), "5000");
            QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
            // The click on the button has been handled by now, so a window still visible means
            // that the failed sale did not close it.
            QVERIFY(dialog.isVisible());
            dialog.reject();
        });
    }

private Q_SLOTS:
    // Runs before each data row as well. The clock stands on the day that sell uses as its default
    // sale date.
    void init()
    {
        store = std::make_unique<TestStore>();
        customer = InsertRecord(Store(), "Gomast", NewCustomerValues("00001", "홍길동", QDate(2026, 1, 1)));
        sold.reset();
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(9, 30, 0)));
        seen.clear();
    }
    void cleanup()
    {
        // The factory set by the receipt test refers to this object's pdf path; without the reset
        // a later test would print there.
        installReceiptPrinterFactory({});
        installModalHook({});
        Clock::setFixed(std::nullopt);
        store.reset();
    }

    // The points follow from the split shown: for 일반 10% of cash and 5% each of card and other,
    // less the points used.
    void pointExamples_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("balance");
        QTest::addColumn<Typing>("typing");
        QTest::addColumn<QStringList>("shown"); // sale, cash, card, other, unpaid, points used
        QTest::addColumn<double>("points");
        QTest::addColumn<QStringList>("questions");
        // 6000 at 10% plus the 4000 moved into card at 5% gives 800.
        QTest::newRow("800") << "일반" << 0.0
                             << Typing{{"edtSangName", "커피"},
                                       {"edtSalePay", "10000"},
                                       {"edtCashPay", "6000"},
                                       {"ok", ""}}
                             << QStringList{"10,000", "6,000", "4,000", "0", "0", "0"} << 800.0 << QStringList{};
        // The points are typed before the cash because they reset the split. 500 + 200 - 1000 =
        // -300, and the balance falls from 2000 to 1700.
        QTest::newRow("-300")
            << "일반" << 2000.0
            << Typing{{"edtSalePay", "10000"}, {"edtUsePoint", "1000"}, {"edtCashPay", "5000"}, {"ok", ""}}
            << QStringList{"10,000", "5,000", "4,000", "0", "0", "1,000"} << -300.0 << QStringList{};
        // Using exactly the balance of 700 raises no question; one comes when the points exceed
        // it.
        QTest::newRow("VIP") << "VIP" << 700.0
                             << Typing{{"edtSalePay", "10000"}, {"edtUsePoint", "700"}, {"ok", ""}}
                             << QStringList{"10,000", "9,300", "0", "0", "0", "700"} << -700.0 << QStringList{};
        // The points go by the level held before the sale, which earns nothing, although the same
        // sale sets the level to 일반 and so leads to the question.
        QTest::newRow("unknown level") << "플래티넘" << 0.0
                                       << Typing{{"edtSalePay", "10000"}, {"edtCashPay", "6000"}, {"ok", ""}}
                                       << QStringList{"10,000", "6,000", "4,000", "0", "0", "0"} << 0.0
                                       << QStringList{
                                              "홍길동님의 등급이 일반로 변경되었습니다.\r\r카드를 교체 할까요?"};
        // 500 + 150 + 25 = 675; the 1500 left unpaid earns nothing.
        QTest::newRow("unpaid rest") << "일반" << 0.0
                                     << Typing{{"edtSalePay", "10000"},
                                               {"edtCashPay", "5000"},
                                               {"edtCardPay", "3000"},
                                               {"edtEtcPay", "500"},
                                               {"ok", ""}}
                                     << QStringList{"10,000", "5,000", "3,000", "500", "1,500", "0"} << 675.0
                                     << QStringList{};
    }
    void pointExamples()
    {
        QFETCH(QString, level);
        QFETCH(double, balance);
        QFETCH(Typing, typing);
        QFETCH(QStringList, shown);
        QFETCH(double, points);
        QFETCH(QStringList, questions);
        UpdateRecord(Store(), "Gomast", customer, {{"gLevel", level}, {"BonusJanPay", balance}});
        // One no for each expected question, so the card number dialog, for which this test has no
        // steps, stays closed.
        for (int i = 0; i < questions.size(); ++i)
            store->prompter.answers << false;
        sell(typing);
        QCOMPARE((QStringList{seen["edtSalePay"], seen["edtCashPay"], seen["edtCardPay"], seen["edtEtcPay"],
                              seen["edtMiPay"], seen["edtUsePoint"]}),
                 shown);
        QCOMPARE(scalar("SELECT bPoint FROM InOut WHERE Gono = '00001'").toDouble(), points);
        QCOMPARE(customerRow(customer).value("BonusJanPay").toDouble(), balance + points);
        // sold is tested first, because an empty optional must not be dereferenced.
        QVERIFY(sold && sold->saleNum == scalar("SELECT Num FROM InOut").toLongLong());
        // Compares the whole list, so an unexpected message fails the test as much as a missing
        // one.
        QCOMPARE(store->prompter.shown, questions);
    }

    // Points used beyond the balance are given away only after a question
    // that names the balance.
    void pointsAboveTheBalanceAreAskedFor_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no keeps the window open and stores nothing") << false;
        QTest::newRow("yes sells") << true;
    }
    void pointsAboveTheBalanceAreAskedFor()
    {
        QFETCH(bool, answer);
        UpdateRecord(Store(), "Gomast", customer, {{"BonusJanPay", 500.0}});
        store->prompter.answers << answer;
        // After a yes the sale goes through with "ok" and the cancel step is not reached. After a
        // no the window is still open, and the cancel step closes it.
        sell({{"edtSalePay", "10000"}, {"edtUsePoint", "700"}, {answer ? "ok" : "press", ""}, {"cancel", ""}});
        QCOMPARE(store->prompter.shown,
                 QStringList{"사용할 적립금이 적립금 잔액 500점보다 많습니다.\r\r그대로 판매할까요?"});
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), answer ? 1 : 0);
        // SUM over no rows is NULL, which COALESCE turns into 0, so after a no the balance must
        // still be 500. After a yes it is 500 + 930 - 700 = 730.
        const double points = scalar("SELECT COALESCE(SUM(bPoint), 0) FROM InOut").toDouble();
        QCOMPARE(customerRow(customer).value("BonusJanPay").toDouble(), 500.0 + points);
    }

    // 990000 + 10000 and 4990000 + 10000 meet the limits of 1000000 and 5000000 to the won, and
    // that is enough to rise.
    void thresholdReachedExactly_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("GOLD") << "일반" << 990000.0 << "실버";
        QTest::newRow("VIP") << "실버" << 4990000.0 << "골드";
    }
    void thresholdReachedExactly()
    {
        QFETCH(QString, level);
        QFETCH(double, before);
        QFETCH(QString, after);
        UpdateRecord(Store(), "Gomast", customer, {{"gLevel", level}, {"Outpay", before}});
        // The yes leads on to the card number dialog, which the function passed to sell fills in.
        store->prompter.answers << true;
        sell({{"edtSangName", "케이크"}, {"edtSalePay", "10000"}, {"ok", ""}}, "2026-03-04", [](QDialog &gono) {
            typeInto(child<QLineEdit>(gono, "Edit2"), "77777");
            QTest::mouseClick(child<QPushButton>(gono, "BitBtn1"), Qt::LeftButton);
        });
        QCOMPARE(store->prompter.shown,
                 QStringList{"홍길동님의 등급이 " + after + "로 변경되었습니다.\r\r카드를 교체 할까요?"});
        const QSqlRecord c = customerRow(customer);
        QCOMPARE(c.value("gLevel").toString(), after);
        QCOMPARE(c.value("Gono").toString(), QString("77777"));
        // Sales carry the card number as well, so the new number has to reach the sale made under
        // the old one.
        QCOMPARE(scalar("SELECT Gono FROM InOut").toString(), QString("77777"));
    }

    void noQuestionWhenTheLevelStays()
    {
        ShopSetup setup = LoadShopSetup(Store());
        // The total reaches 1000000, where the level would otherwise rise; with fixed levels it
        // stays and nothing is asked.
        setup.FixLevel = true;
        SaveShopSetup(Store(), setup);
        UpdateRecord(Store(), "Gomast", customer, {{"Outpay", 990000.0}});
        sell({{"edtSalePay", "10000"}, {"ok", ""}});
        QVERIFY(store->prompter.shown.isEmpty());
        QCOMPARE(customerRow(customer).value("gLevel").toString(), QString("일반"));
    }

    void twoSalesOnOneDay()
    {
        // The last visit lies before the sale date, so the first sale counts a visit, 1 + 1 = 2,
        // and the second one on the same day does not.
        UpdateRecord(Store(), "Gomast", customer, {{"Incount", 1.0}, {"LastDate", "2026-03-01"}});
        sell({{"edtSalePay", "3000"}, {"ok", ""}});
        sell({{"edtSalePay", "4000"}, {"ok", ""}});
        const QSqlRecord c = customerRow(customer);
        QCOMPARE(c.value("Incount").toDouble(), 2.0);
        QCOMPARE(c.value("LastDate").toString(), QString("2026-03-04"));
        QCOMPARE(c.value("Outpay").toDouble(), 7000.0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), 2);
    }

    void aProductDifferingInCase()
    {
        Product latte{0, "Cafe Latte", 4500.0};
        SaveProduct(Store(), latte);
        sell({{"edtSangName", "CAFE LATTE"}, {"edtSalePay", "5000"}, {"ok", ""}});
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 1);
        // The sale keeps the spelling that was typed, although it matched the product stored as
        // Cafe Latte.
        QCOMPARE(scalar("SELECT Sangpum FROM InOut").toString(), QString("CAFE LATTE"));
        sell({{"edtSangName", "새 케이크"}, {"edtSalePay", "12000"}, {"ok", ""}});
        // A product the store does not know yet is added with the sale amount as its price.
        QCOMPARE(scalar("SELECT Pay FROM Sangpum WHERE SangPum = '새 케이크'").toDouble(), 12000.0);
    }

    void picksAProductFromTheList()
    {
        for (const auto &[name, pay] :
             {std::pair{"아메리카노", 3000.0}, {"Cafe Latte", 4500.0}, {"케이크", 6000.0}}) {
            Product p{0, name, pay};
            SaveProduct(Store(), p);
        }
        // Written before the window opens, as the window takes the state of chkView from this
        // setting.
        IniFile(SettingsFilePath()).writeBool("FindSangpum", "0", true);
        installModalHook([](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            auto *name = child<QLineEdit>(dialog, "edtSangName");
            auto *grid = child<QTableView>(dialog, "ODBGrid1");
            QVERIFY(child<QCheckBox>(dialog, "chkView")->isChecked());
            // Even with the box checked, the list stays hidden until something is typed.
            QVERIFY(!grid->isVisible());
            QCOMPARE(grid->pos(), QPoint(104, 95));
            typeInto(name, "ca");
            QVERIFY(grid->isVisible());
            // Column 1 of the list holds the name. Typing "ca" finds Cafe Latte in spite of the
            // capital.
            QCOMPARE(grid->model()->index(grid->currentIndex().row(), 1).data().toString(), QString("Cafe Latte"));
            // The first Down just moves the focus from the name box into the list; the next one
            // moves the selection.
            QTest::keyClick(name, Qt::Key_Down);
            QVERIFY(grid->hasFocus());
            QTest::keyClick(grid, Qt::Key_Down); // 아메리카노 comes after the Latin names
            QTest::keyClick(grid, Qt::Key_Return);
            QVERIFY(!grid->isVisible());
            // Picking fills in the name, moves the focus to the sale amount and takes over the
            // price, which lands in cash as a typed amount would.
            QCOMPARE(name->text(), QString("아메리카노"));
            QVERIFY(child<QWidget>(dialog, "edtSalePay")->hasFocus());
            QCOMPARE(child<QLineEdit>(dialog, "edtCashPay")->text(), QString("3,000"));
            // Esc in the list hides it and leaves the window open.
            QTest::keyClick(name, Qt::Key_Return);
            QVERIFY(grid->hasFocus());
            QTest::keyClick(grid, Qt::Key_Escape);
            QVERIFY(dialog.isVisible() && !grid->isVisible());
            QTest::mouseClick(child<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
        });
        // Calls the window directly, because sell would install its own hook over this one.
        TFrmSales::Sell(nullptr, customer, QDate(2026, 3, 4));
        QCOMPARE(firstRow("SELECT Sangpum, OutPay, CashPay FROM InOut"),
                 (QVariantList{"아메리카노", 3000.0, 3000.0}));
        // Still the three products saved above: a picked name is recognised and not added again.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 3);
    }

    void keysMoveBetweenFields()
    {
        installModalHook([](QDialog &dialog) {
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            // The way through the window from first field to button. The boxes for the date and
            // the points used are not on it.
            const QStringList order = {"edtSangName", "edtSalePay", "edtCashPay", "edtCardPay", "edtCardKinds",
                                       "edtEtcPay",   "edtBigo",    "ChkPrn",     "btnOk"};
            QVERIFY(child<QWidget>(dialog, "edtSangName")->hasFocus());
            for (int i = 1; i < order.size(); ++i) {
                // Return and Down take turns, so both are shown to move forward. Each key goes to
                // the widget that has the focus, which is where the one before it led.
                QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Down);
                QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
            }
            // The focus is set by hand, since the loop ended on the button; Up then goes one field
            // back.
            child<QWidget>(dialog, "ChkPrn")->setFocus();
            QTest::keyClick(child<QWidget>(dialog, "ChkPrn"), Qt::Key_Up);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtBigo"));
            dialog.reject();
        });
        TFrmSales::Sell(nullptr, customer, QDate(2026, 3, 4));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), 0);
    }

    void cancelStoresNothingButTheBoxes()
    {
        // Both boxes are changed before the cancel: their state is kept although the sale is
        // dropped.
        sell({{"chkView", "0"}, {"ChkPrn", "1"}, {"edtSalePay", "5000"}, {"cancel", ""}});
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), 0);
        QCOMPARE(customerRow(customer).value("Outpay").toDouble(), 0.0);
        QVERIFY(!sold);
        const IniFile ini(SettingsFilePath());
        // The defaults passed here and in the next check are the opposite of what is expected, so
        // the values must come from the file.
        QVERIFY(!ini.readBool("FindSangpum", "0", true));
        QVERIFY(ini.readBool("ChkPrn", "0", false));
        QVERIFY(ReadChkPrn());
    }

    void aBadDateIsRefusedBeforeWriting()
    {
        // Pressing with this date brings the message and leaves the window open, which is why a
        // cancel step has to follow.
        sell({{"edtGDate", "2026-02-30"}, {"edtSalePay", "5000"}, {"press", ""}, {"cancel", ""}});
        QCOMPARE(store->prompter.shown, QStringList{BadSaleDateMessage});
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), 0);
        QVERIFY(!sold);
    }

    void aStoreFailureIsReportedAndNothingStays()
    {
        // Refuses the update of the customer's totals. The sale and its new product must then be
        // gone as well, as the counts below check.
        RefuseWrites("Gomast", "UPDATE", {}, "디스크 오류");
        typeSaleThatStaysOpen();
        QVERIFY(!TFrmSales::Sell(nullptr, customer, QDate(2026, 3, 4)));
        QCOMPARE(store->prompter.shown.size(), 1);
        QVERIFY(store->prompter.shown[0].contains("디스크 오류"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 0);
    }

    // A sale on a full disk: the operator reads that the disk is full, in
    // Korean; SQLite's own text goes to the log.
    void aFullDiskIsToldInKorean()
    {
        if (StoreOnServer())
            QSKIP("the disk of a server is the server's");
        const QString data = state().DataPath;
        // The store is closed while the small disk is set up for its path, and opened again
        // afterwards.
        CloseStore();
        // 4 << 20 bytes are 4 MiB.
        SmallDisk disk(data, 4 << 20);
        if (!disk.mounted())
            QSKIP("a small disk cannot be mounted here (it takes root)");
        OpenStore(data);
        // Filled once the store is open, so that the sale runs out of room and not the opening.
        disk.fill();
        // Has to be announced before the sale. Qt Test also fails the test if the message does not
        // appear, so this checks that SQLite's text is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("operation failed: .*database or disk is full"));
        typeSaleThatStaysOpen();
        QVERIFY(!TFrmSales::Sell(nullptr, customer, QDate(2026, 3, 4)));
        QCOMPARE(store->prompter.shown, QStringList{DiskFullText(data)});
        QCOMPARE(store->prompter.lastBox(), ScriptedPrompter::Box::Error);
        // Closed here, while the disk object still exists; it is destroyed when the function
        // returns, before cleanup runs.
        CloseStore();
    }

    void printsTheReceiptOfTheSale()
    {
        BusinessInfo shop;
        shop.Sangho = "키보트라";
        SaveBusinessInfo(Store(), shop);
        pdf = store->folders.file("receipt.pdf");
        installReceiptPrinterFactory([this] { return PdfPrinter(pdf); });
        // The receipt shows the balance after the sale: 1200 + 800 earned = 2,000.
        UpdateRecord(Store(), "Gomast", customer, {{"BonusJanPay", 1200.0}});
        // The clock differs from the sale date of 2026-03-02, which shows that the receipt prints
        // the time of the clock.
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(18, 0, 1)));
        sell({{"ChkPrn", "1"}, {"edtSalePay", "10000"}, {"edtCashPay", "6000"}, {"ok", ""}}, "2026-03-02");
        // The printed words; lines of blanks alone are not in the text layer.
        QStringList texts;
        for (const PdfLine &line : PdfLines(pdf))
            texts << line.text;
        QCOMPARE(texts,
                 (QStringList{"영 수 증", "= = = = = = = = = = = = =", "회원번호: 00001", "회원성명: 홍길동",
                              "적립누계: 2,000", "판매금액: 10,000", "적립금액: 800", "키보트라 []",
                              "TEL:", "거래일시: 2026-03-04 18:00:01"}));
    }

    void aReceiptWithoutPrinterIsReportedAfterTheSale()
    {
        // An index this high stands for a printer that is not there. No printer factory is
        // installed in this test, so the saved index counts.
        QVERIFY(WritePrinterIndex(9999));
        sell({{"ChkPrn", "1"}, {"edtSalePay", "10000"}, {"ok", ""}});
        QCOMPARE(store->prompter.shown.size(), 1);
        QVERIFY(store->prompter.shown[0].contains("프린터"));
        // The sale stays stored although its receipt could not be printed.
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut").toInt(), 1);
    }
};

// Widgets need a QApplication, which this macro creates, unlike the guiless one.
QTEST_MAIN(TstSales)
#include "tst_sales.moc"
