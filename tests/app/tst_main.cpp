/*
 * Drives the real main window inside the test process, with a store made for each test, scripted
 * answers to questions and a hook that meets each modal dialog. Card readers, the card terminal
 * and the caller-ID box are played over pseudo-terminals, so their bytes pass through the
 * program's own port code. A test first seeds the store, the settings and the ini files, then
 * calls open(), which builds the data module and the window over them. It then acts through keys,
 * clicks and menu actions, and checks the widgets, the store and the questions that were shown.
 */
#include "DeviceMessages.h"
#include "Kb101sDevice.h"
#include "PtyDevice.h"
#include "app/uMain.h"
#include "customers/CustomerRecords.h"
#include "foundation/Clock.h"
#include "foundation/ProcessState.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/ShopSetup.h"
#include "store/Transaction.h"
#include "store/uDm.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"
#include "widgets/WidgetModal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using namespace kivotra;
using namespace kivotra::test;

// Answers are queued in store->prompter before the action that asks, and are used in order; the
// texts and boxes shown are recorded for checking afterwards. Hooks capture a test's locals by
// reference, so they are removed with an empty hook once the action is over.
class TstMain : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    std::unique_ptr<TDm> dm;
    // Declared after the store and the data module, so it is destroyed before them even without
    // cleanup().
    std::unique_ptr<TFrmMain> main;

    QTableView *customers() const { return main->findChild<QTableView *>("DBGridGomast"); }
    QTableView *sales() const { return main->findChild<QTableView *>("DBGridSales"); }

    // Also serves as a restart within a test. The caller must reset main first, because assigning
    // dm destroys the TDm the old window was working with.
    void open()
    {
        dm = std::make_unique<TDm>(Store());
        main = std::make_unique<TFrmMain>();
        main->show();
        main->activateWindow();
        // Focus and activation tests depend on the window being active, which the window system
        // reports only later. A failure here leaves open() alone, not the test that called it.
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        customers()->setFocus();
    }

private Q_SLOTS:
    // state() belongs to the process and outlives a test, so the login, the user level and the
    // seller are set again each time.
    void init()
    {
        store = std::make_unique<TestStore>();
        state().LoggedIn = true;
        state().CurrentUserName = "마스터";
        state().CurrentUserLevel = "마스터";
        state().Seller = {};
        // The automatic backup at exit is not due unless a test makes it so.
        ShopSetup setup = LoadShopSetup(Store());
        // Loaded, changed and saved as a whole, so the other settings keep their values.
        // layoutsSurviveARestart sets 0 to make the backup due.
        setup.BackupChk = 30;
        SaveShopSetup(Store(), setup);
        // Gives customers 00001 to 00003, named 고객1 to 고객3. Tests count on these three rows and on
        // 00004 being the next free number.
        for (int i = 1; i <= 3; ++i)
            InsertRecord(Store(), "Gomast",
                         NewCustomerValues(QString("0000%1").arg(i), QString("고객%1").arg(i), QDate(2026, 1, 1)));
    }
    // The window goes first, then the data module, then the store, the reverse of the order in
    // which they were built, so nothing outlives what it reads from.
    void cleanup()
    {
        main.reset();
        dm.reset();
        store.reset();
    }

    void showsCustomersAndStatus()
    {
        open();
        QCOMPARE(main->windowTitle(), QString("포인트 관리"));
        QCOMPARE(customers()->model()->rowCount(), 3);
        QCOMPARE(main->currentGono(), QString("00001"));
        QCOMPARE(main->findChild<QLabel *>("StatusPanel1")->text(), QString("마스터"));
        QVERIFY(main->findChild<QLabel *>("StatusPanel7")->text().startsWith(" 데이터 경로 : "));
        // Panels 0-6 keep their widths however wide the window; the data path takes the rest.
        for (const int width : {900, 1400}) {
            // A resize takes effect through the window system, so the width is awaited before the
            // panels are measured.
            main->resize(width, 700);
            QTRY_COMPARE(main->width(), width);
            // These add up to 750 pixels. The data path must be wider than the window less 800,
            // which leaves 50 for margins and gaps: over 100 at a width of 900, over 600 at 1400.
            const QList<int> widths = {50, 100, 50, 100, 50, 200, 200};
            for (int i = 0; i < widths.size(); ++i)
                QCOMPARE(main->findChild<QLabel *>(QString("StatusPanel%1").arg(i))->width(), widths[i]);
            QTRY_VERIFY(main->findChild<QLabel *>("StatusPanel7")->width() > width - 800);
        }
        // Hidden fields stay out of the grid.
        const int num = fieldColumn(*customers(), "Num");
        // The field may be absent from the model or present as a hidden column; both keep it out
        // of sight.
        QVERIFY(num < 0 || customers()->isColumnHidden(num));
    }

    // Every button of the tool bar shows a picture above its caption.
    void everyToolbarButtonHasAPicture()
    {
        open();
        for (const char *name : {"btnInsert", "btnEdit", "btnDelete", "btnFind", "btnSales", "btnAcc", "btnCheck",
                                 "btnAnalyze", "btnRead", "btninit", "btnQuit"}) {
            const auto *button = main->findChild<QToolButton *>(name);
            QVERIFY2(button, name);
            // Rendered at the size the button uses. A button without an icon gives an image of no
            // size, so zero painted pixels fail the strict comparison below.
            const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
            int painted = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    painted += qAlpha(picture.pixel(x, y)) > 0;
            // More than a tenth of the pixels must not be fully transparent: for a picture of 32
            // by 32, at least 103 of 1024. This catches an icon that loads but draws nothing.
            QVERIFY2(painted > picture.width() * picture.height() / 10, name);
        }
    }

    // A swipe on a serial reader and a call on the caller-ID box reach the
    // customer list through the real ports.
    void serialReaderAndCallerId()
    {
        // Each device holds one end of a pseudo-terminal; the program opens the other through the
        // Ports entries, which map COM1 and COM2 to the slave paths. These and the Setup row are
        // written before open(), so the window starts with them.
        tools::PtyDevice reader, callerId;
        QVERIFY(IniFile(SettingsFilePath())
                    .writeValues("Ports", {{"COM1", reader.slavePath()}, {"COM2", callerId.slavePath()}}));
        Exec(Store(), "UPDATE Setup SET Reader = 'MST1222', Port = 'COM1', Cid = 'SEEID S1', CidPort = 'COM2'");
        // The stored number has hyphens while the caller-ID box sends bare digits, so the match
        // below must not depend on punctuation.
        UpdateRecord(Store(), "Gomast", *FindCustomerByGono(Store(), "00002"), {{"HP", "010-3333-4444"}});
        open();
        QVERIFY(main->findChild<QAction *>("MenuFindCidTel")->isEnabled());
        QStringList opened;
        // Rejecting closes the sale window without a sale, which frees the main window for the
        // next swipe.
        installModalHook([&](QDialog &dialog) {
            opened << dialog.objectName();
            dialog.reject();
        });
        // The card number 0000300000 leads to customer 00003, its first five digits. The selection
        // must have moved there by the time the sale window has opened.
        reader.send(tools::CardReaderLine("0000300000"));
        QTRY_COMPARE(opened, QStringList{"FrmSales"});
        QCOMPARE(main->currentGono(), QString("00003"));
        // With the program in the background the swipe still counts.
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!QApplication::activeWindow());
        reader.send(tools::CardReaderLine("0000100000"));
        QTRY_COMPARE(opened.size(), 2);
        QCOMPARE(main->currentGono(), QString("00001"));
        installModalHook({});

        // Selects the customer without opening a window. LastCallerNumber then holds the
        // customer's number, 00002, not the telephone number.
        callerId.send(tools::CallerIdMessage("01033334444", QDateTime::currentDateTime()));
        QTRY_COMPARE(main->currentGono(), QString("00002"));
        QCOMPARE(main->windowTitle(), QString("포인트 관리[고객2 : 010-3333-4444]에서 전화가 왔습니다."));
        QCOMPARE(main->LastCallerNumber, QString("00002"));
        // A call that matches nobody leaves the list where it is, and so does
        // the menu entry afterwards.
        callerId.send(tools::CallerIdMessage("0212345678", QDateTime::currentDateTime()));
        QTRY_COMPARE(main->windowTitle(), QString("포인트 관리[02-1234-5678]에서 전화가 왔습니다."));
        QCOMPARE(main->LastCallerNumber, QString());
        // With LastCallerNumber emptied by the unknown call, the menu entry must not go back to
        // the earlier caller or ask anything; the selection stays on 00002.
        main->findChild<QAction *>("MenuFindCidTel")->trigger();
        QCOMPARE(main->currentGono(), QString("00002"));
        QVERIFY(store->prompter.shown.isEmpty());

        // A swiped card nobody has: the main window offers to register it.
        store->prompter.answers << false;
        QApplication::setActiveWindow(main.get());
        reader.send(tools::CardReaderLine("9999900000"));
        QTRY_COMPARE(store->prompter.shown, QStringList{"미등록 고객입니다.\r\r신규로 등록 할까요?.."});
        QCOMPARE(main->currentGono(), QString("00002"));
    }

    // A swipe that lands while the phone clean-up runs is dropped: no sale
    // window opens inside the clean-up's transaction, nor after it, and the
    // clean-up completes.
    void swipeDuringTheCleanUpIsIgnored()
    {
        tools::PtyDevice reader;
        QVERIFY(IniFile(SettingsFilePath()).writeValues("Ports", {{"COM1", reader.slavePath()}}));
        Exec(Store(), "UPDATE Setup SET Reader = 'MST1222', Port = 'COM1'");
        {
            Transaction tx(Store());
            // Adds 690 customers, 00010 to 00699, clear of the three from init(), so that the
            // clean-up runs long enough to turn the event loop. One transaction keeps the seeding
            // quick.
            for (int i = 10; i < 700; ++i)
                InsertRecord(
                    Store(), "Gomast",
                    NewCustomerValues(QString("%1").arg(i, 5, 10, QChar('0')), "고객", QDate(2026, 1, 1)));
            tx.commit();
        }
        // A number without an area code, so the run has something to change: with the answer 02 it
        // must become 02-9876-5432.
        UpdateRecord(Store(), "Gomast", *FindCustomerByGono(Store(), "00003"), {{"Tel1", "9876-5432"}});
        open();
        QStringList opened;
        installModalHook([&](QDialog &dialog) {
            opened << dialog.objectName();
            dialog.reject();
        });
        // The swipe waits on the line; the run's first turn of the loop reads it.
        reader.send(tools::CardReaderLine("0000200000"));
        // msleep does not run the event loop, so the bytes reach the port but stay unread until
        // the clean-up starts. QTest::qWait here would let the swipe open a sale window before the
        // run.
        QThread::msleep(200);
        store->prompter.answers << QString("02");
        main->findChild<QAction *>("MenuTelFormatRefresh")->trigger();
        // Turns the event loop after the run, so that a swipe merely put off, and not dropped,
        // would still open its window and be caught.
        QTest::qWait(300);
        installModalHook({});
        QCOMPARE(opened, QStringList());
        // Only the clean-up's own question and its closing message may appear. An offer to
        // register a customer here would mean the swipe got through.
        QCOMPARE(store->prompter.shown, QStringList({"지역번호를 입력하세요", "완료하였습니다."}));
        QCOMPARE(scalar("SELECT Tel1 FROM Gomast WHERE Gono = '00003'").toString(), QString("02-9876-5432"));
        QVERIFY(!main->findChild<QProgressBar *>("pnProgressbar")->isVisible());
    }

    // A blank card in a KB101S terminal is issued to the customer of the
    // next sale through the real main window: the stripe is written, the
    // header and the sale printed, and the card given back.
    void kb101sIssuesABlankCardAtASale()
    {
        tools::PtyDevice line;
        tools::Kb101sDevice terminal;
        QVERIFY(IniFile(SettingsFilePath()).writeValues("Ports", {{"COM1", line.slavePath()}}));
        Exec(Store(), "UPDATE Setup SET Reader = 'KB101S', Port = 'COM1'");
        // The terminal has no thread of its own: the timer serves it every 5 ms from the same
        // event loop as the window. It answers only while that loop turns, which is why the checks
        // wait with QTRY. Declared after the terminal and the line, the timer is destroyed before
        // them.
        QTimer pump;
        connect(&pump, &QTimer::timeout, this, [&] { terminal.serve(line); });
        pump.start(5);
        open();
        auto *read = main->findChild<QToolButton *>("btnRead");
        QVERIFY(read->isEnabled());
        terminal.insertBlank();
        read->click();
        // The literal is split because "\x02C10" would be read as one long hex escape, C, 1 and 0
        // being hex digits. The wait makes sure the terminal received this command before a
        // customer is chosen.
        QTRY_VERIFY(terminal.commands.contains(QByteArray("\x02"
                                                          "C10"
                                                          "\x03")));

        // The customer is chosen after the blank card was read, so the card must go to whoever is
        // current at the sale.
        QVERIFY(main->MoveToCustomer(*FindCustomerByGono(Store(), "00002")));
        installModalHook([&](QDialog &dialog) {
            // Other dialogs are left alone; only the sale window is filled in.
            if (dialog.objectName() != "FrmSales")
                return;
            // A sale of 10,000 paid wholly in cash, so nothing stays unpaid. The same amount is
            // looked for on the printed card below.
            for (const auto &[name, text] :
                 {std::pair{"edtSangName", "커피"}, {"edtSalePay", "10000"}, {"edtCashPay", "10000"}}) {
                typeInto(child<QWidget>(dialog, name), text);
            }
            // Moving the focus first makes the last amount box lose it before the click, as it
            // would under a user's hand.
            dialog.findChild<QPushButton *>("btnOk")->setFocus();
            QTest::mouseClick(dialog.findChild<QPushButton *>("btnOk"), Qt::LeftButton);
        });
        main->btnSalesClick();
        installModalHook({});

        // Writing the stripe, printing and giving the card back go on over the line after the sale
        // window has closed, so the end is awaited.
        QTRY_VERIFY(terminal.givenBack.has_value());
        QCOMPARE(terminal.givenBack->stripe, QByteArray("1000020105") + QByteArray(20, '0'));
        // Printed lines are keyed by position and must fill 0 to 5 without a gap; the sale stands
        // on the last one.
        QCOMPARE(terminal.givenBack->printed.keys(), (QList<int>{0, 1, 2, 3, 4, 5}));
        QVERIFY(terminal.givenBack->printed[5].contains("10,000"));
        QCOMPARE(scalar("SELECT IssueCnt FROM Gomast WHERE Gono = '00002'").toInt(), 1);
        QVERIFY(store->prompter.shown.isEmpty());
    }

    // Digits typed on the customer list collect in CardNumbers until Return looks them up. A known
    // number selects the customer and opens the sale window; an unknown one brings the offer to
    // register.
    void typedNumberSelectsOrOffersRegistration()
    {
        open();
        QStringList opened;
        installModalHook([&](QDialog &d) { opened << d.objectName(); });
        QTest::keyClicks(customers(), "00003");
        QTest::keyClick(customers(), Qt::Key_Return);
        QCOMPARE(main->currentGono(), QString("00003"));
        QVERIFY(store->prompter.shown.isEmpty());
        QCOMPARE(opened, QStringList({"FrmSales"}));
        installModalHook({});

        // After the refusal the typed digits must be gone, or the next number would be added to
        // 42. The selection stays on the customer found before.
        store->prompter.answers << false;
        QTest::keyClicks(customers(), "42");
        QTest::keyClick(customers(), Qt::Key_Return);
        QCOMPARE(store->prompter.shown, QStringList({"등록되어 있지  않은 고객입니다.\r\r신규로 등록할 까요?.."}));
        QVERIFY(main->CardNumbers.text().isEmpty());
        QCOMPARE(main->currentGono(), QString("00003"));
    }

    void deletingASaleRollsTheCustomerBack()
    {
        const qint64 num = *FindCustomerByGono(Store(), "00001");
        // The customer's totals equal the one sale inserted below, so taking that sale back must
        // bring each of them to zero.
        UpdateRecord(Store(), "Gomast", num, {{"Outpay", 10000.0}, {"BonusJanPay", 800.0}, {"MiPay", 2000.0}});
        InsertRecord(Store(), "InOut",
                     {{"Gono", "00001"},
                      {"GDate", "2026-02-01"},
                      {"OutPay", 10000.0},
                      {"bPoint", 800.0},
                      {"Mipay", 2000.0}});
        open();
        QCOMPARE(sales()->model()->rowCount(), 1);
        sales()->setFocus();
        // The key acts on the selected history row, so one is made current first. The focus
        // decides whether Delete means a sale or a customer.
        sales()->setCurrentIndex(sales()->model()->index(0, 0));
        store->prompter.answers << true;
        QTest::keyClick(sales(), Qt::Key_Delete);
        QCOMPARE(store->prompter.shown.last(), QString("선택한 내역을 삭제합니다.\r\r삭제 할까요?"));
        // No is the default, so a stray Return does not delete.
        QCOMPARE(store->prompter.boxes.last().defaultAnswer, Prompter::Answer::No);
        QCOMPARE(sales()->model()->rowCount(), 0);
        QCOMPARE(scalar("SELECT Outpay + BonusJanPay + MiPay FROM Gomast WHERE Num = ?", {num}).toDouble(), 0.0);
        // The amount box must follow the store at once and not wait for the next change of
        // customer.
        QCOMPARE(main->findChild<QLineEdit *>("edtOutpay")->text(), QString("0"));
    }

    void restrictedUserCannotDelete()
    {
        // Set before open(), so the window is built for this level.
        state().CurrentUserLevel = "사용제한";
        open();
        QVERIFY(!main->findChild<QToolButton *>("btnDelete")->isEnabled());
        QVERIFY(!main->findChild<QToolButton *>("btnAnalyze")->isEnabled());
        QVERIFY(!main->findChild<QAction *>("MenuInit")->isEnabled());
        // The cash book stays open to every user.
        QVERIFY(main->findChild<QToolButton *>("btnAcc")->isEnabled());
        // The key reaches deletion without the button, so it needs a check of its own: a
        // restricted user is not even asked, and the three customers stay.
        QTest::keyClick(customers(), Qt::Key_Delete);
        QVERIFY(store->prompter.shown.isEmpty());
        QCOMPARE(customers()->model()->rowCount(), 3);
    }

    void analysisOpensItsWindow()
    {
        open();
        QString opened;
        installModalHook([&](QDialog &d) { opened = d.objectName(); });
        main->findChild<QToolButton *>("btnAnalyze")->click();
        installModalHook({});
        QCOMPARE(opened, QString("FrmAnalyze"));
    }

    void deletingACustomerAsksFirst()
    {
        open();
        store->prompter.answers << true;
        QTest::keyClick(customers(), Qt::Key_Delete);
        QCOMPARE(store->prompter.shown.last(), QString("선택된 고객을 삭제합니다.\r\r삭제 할까요?"));
        QCOMPARE(store->prompter.boxes.last().defaultAnswer, Prompter::Answer::No);
        QCOMPARE(customers()->model()->rowCount(), 2);
        // After the first customer is deleted the list moves to the one that followed, so the
        // window still has a current customer.
        QCOMPARE(main->currentGono(), QString("00002"));
    }

    void thePhoneCleanUpEndsWithAnUncaptionedBox()
    {
        // Seven digits with neither area code nor hyphen, so the clean-up has a number to work on.
        UpdateRecord(Store(), "Gomast", *FindCustomerByGono(Store(), "00001"), {{"Tel1", "5551234"}});
        open();
        store->prompter.answers << "02";
        main->findChild<QAction *>("MenuTelFormatRefresh")->trigger();
        QCOMPARE(store->prompter.shown.last(), QString("완료하였습니다."));
        QCOMPARE(store->prompter.boxes.last().box, ScriptedPrompter::Box::Information);
        // An optional that holds an empty string differs from one that holds nothing: the box was
        // given a caption and that caption is empty.
        QCOMPARE(store->prompter.boxes.last().caption, std::optional<QString>(QString()));
    }

    void layoutsSurviveARestart()
    {
        open();
        const int name = 1; // visual position of 성명
        // The header can be rearranged, so the visual position is turned into a logical index
        // before sizing. The width 222 only has to differ from the default.
        customers()->horizontalHeader()->resizeSection(customers()->horizontalHeader()->logicalIndex(name), 222);
        // Closing after a login runs the automatic backup when it is due.
        ShopSetup setup = LoadShopSetup(Store());
        // Makes the backup due, so that closing the window goes through the backup dialog.
        setup.BackupChk = 0;
        SaveShopSetup(Store(), setup);
        QString closedWith;
        installModalHook([&](QDialog &d) {
            closedWith = d.objectName();
            auto *exit = d.findChild<QPushButton *>("btnExit");
            // The exit button appears when the backup is done, so waiting for it lets the archive
            // be finished before the dialog is left.
            QTRY_VERIFY(exit && exit->isVisible());
            exit->click();
        });
        main->close();
        installModalHook({});
        // On a server store too: the archive then holds the server's dump.
        QCOMPARE(closedWith, QString("FrmAutoBackup"));
        QCOMPARE(QDir(store->folders.file("Backup")).entryList({"*.zip"}).size(), 1);
        QVERIFY(IniFile(store->folders.file("Kivotra.ini")).hasSection("GOMAST"));
        // Only the ini file and the store carry over to the second window, so the width found
        // there must have been saved and read back.
        main.reset();
        open();
        QCOMPARE(customers()->horizontalHeader()->sectionSize(customers()->horizontalHeader()->logicalIndex(name)),
                 222);
    }

    // A restore or a repair closes every table and opens it again: both
    // grids come back with their own arrangement, and closing saves that
    // one, not every field in table order.
    void gridsComeBackArrangedAfterTheTablesReopen()
    {
        open();
        // Gives the reopened grids a saved arrangement to return to.
        main->SaveGridLayouts();
        dm->CloseAllTables();
        dm->OpenAllTables();
        QVERIFY(main->MoveToCustomer(*FindCustomerByGono(Store(), "00002")));
        // Walks the columns in the order seen on screen and returns the caption of the first one
        // not hidden, whatever its place in the table.
        const auto firstShown = [](QTableView &grid) {
            for (int visual = 0; visual < grid.horizontalHeader()->count(); ++visual)
                if (!grid.isColumnHidden(grid.horizontalHeader()->logicalIndex(visual)))
                    return grid.model()
                        ->headerData(grid.horizontalHeader()->logicalIndex(visual), Qt::Horizontal)
                        .toString();
            return QString();
        };
        QCOMPARE(firstShown(*customers()), QString("고객번호"));
        QCOMPARE(firstShown(*sales()), QString("거래일"));
        for (const char *hidden : {"Num", "BirthDay", "BEm", "MarryDay", "Memo"})
            QVERIFY2(customers()->isColumnHidden(fieldColumn(*customers(), hidden)), hidden);
        QVERIFY(sales()->isColumnHidden(fieldColumn(*sales(), "Gono")));
        main->close();
        IniFile ini(store->folders.file("Kivotra.ini"));
        // The third comma-separated value of an entry tells whether the column is hidden, 1 for
        // hidden. An entry saved as "0,100,0,2" would mean a visible Num.
        QCOMPARE(ini.readString("GOMAST", "Num").section(',', 2, 2), QString("1"));
        QCOMPARE(ini.readString("INOUT", "Gono").section(',', 2, 2), QString("1"));
    }

    // A layout saved with a hidden field shown (as an earlier version did
    // after a restore) is not applied: the grid starts with its own.
    void savedLayoutShowingAHiddenFieldIsNotApplied()
    {
        // The third value of Num is 0, so this layout would show a field meant to stay hidden. The
        // width of 300 for gName is a marker: finding it afterwards would mean part of the layout
        // was applied.
        QVERIFY(IniFile(store->folders.file("Kivotra.ini"))
                    .writeValues("GOMAST", {{"Num", "0,100,0,2"}, {"Gono", "1,100,0,0"}, {"gName", "2,300,0,0"}}));
        open();
        QVERIFY(customers()->isColumnHidden(fieldColumn(*customers(), "Num")));
        QVERIFY(customers()->horizontalHeader()->sectionSize(fieldColumn(*customers(), "gName")) != 300);
    }

    // The history grid's saved arrangement outlives every change of customer.
    void historyLayoutIsAppliedOnce()
    {
        open();
        auto *header = sales()->horizontalHeader();
        const int remark = fieldColumn(*sales(), "Bigo");
        const int time = fieldColumn(*sales(), "GTime");
        // Two changes unlike the default, a hidden column and GTime moved to the front, so that
        // either one being lost is noticed.
        header->setSectionHidden(remark, true);
        header->moveSection(header->visualIndex(time), 0);
        main->close();
        main.reset();
        open();
        // Starts from 00001 and comes back to it last, so each step is a real change of customer
        // and reloads the history.
        for (const char *gono : {"00002", "00003", "00001"}) {
            QVERIFY(main->MoveToCustomer(*FindCustomerByGono(Store(), gono)));
            QVERIFY(sales()->isColumnHidden(fieldColumn(*sales(), "Bigo")));
            QCOMPARE(sales()->horizontalHeader()->logicalIndex(0), fieldColumn(*sales(), "GTime"));
        }
    }

    // Coming back from another program keeps what the operator did to the
    // grids; coming back from a window of the program restores the layout.
    void activationStepsRunOnlyAfterAWindowOfTheProgram()
    {
        open();
        // Saves the current width first. The 77 pixels added below are never saved, so the width
        // tells whether the layout was applied again.
        main->SaveGridLayouts();
        auto *header = customers()->horizontalHeader();
        const int name = fieldColumn(*customers(), "gName");
        const int saved = header->sectionSize(name);
        header->resizeSection(name, saved + 77);
        QApplication::setActiveWindow(nullptr); // Alt-Tab to another program
        QApplication::setActiveWindow(main.get());
        QTRY_VERIFY(main->isActiveWindow());
        QCOMPARE(header->sectionSize(name), saved + 77);

        // A dialog owned by the main window stands for one of the program's own windows. Coming
        // back from it must undo the unsaved width, where the return from another program kept it.
        QDialog other(main.get());
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(other.isActiveWindow());
        other.close();
        QApplication::setActiveWindow(main.get());
        QTRY_VERIFY(main->isActiveWindow());
        QCOMPARE(header->sectionSize(name), saved);
    }

    // Passing through the amount boxes writes nothing; what is typed is written.
    void amountBoxesWriteOnlyWhatIsTyped()
    {
        const qint64 num = *FindCustomerByGono(Store(), "00001");
        // The halves are there on purpose: a box that wrote back a whole-number text on losing
        // focus would change 1234.5 or 99.5.
        UpdateRecord(Store(), "Gomast", num, {{"Outpay", 1234.5}, {"MiPay", 99.5}});
        open();
        auto *outpay = main->findChild<QLineEdit *>("edtOutpay");
        auto *unpaid = main->findChild<QLineEdit *>("edtMiPay");
        // The focus passes through both boxes and out again with nothing typed, so each goes
        // through its leaving step once.
        outpay->setFocus();
        unpaid->setFocus();
        customers()->setFocus();
        QCOMPARE(scalar("SELECT Outpay FROM Gomast WHERE Num = ?", {num}).toDouble(), 1234.5);
        QCOMPARE(scalar("SELECT MiPay FROM Gomast WHERE Num = ?", {num}).toDouble(), 99.5);
        unpaid->setFocus();
        // Selecting first makes the typed digits replace the old amount instead of joining it.
        // Only MiPay may change; Outpay keeps its half.
        unpaid->selectAll();
        QTest::keyClicks(unpaid, "2000");
        customers()->setFocus();
        QCOMPARE(scalar("SELECT MiPay FROM Gomast WHERE Num = ?", {num}).toDouble(), 2000.0);
        QCOMPARE(scalar("SELECT Outpay FROM Gomast WHERE Num = ?", {num}).toDouble(), 1234.5);
        QVERIFY(store->prompter.shown.isEmpty());
    }

    void newCustomerGetsTheNextNumberThroughTheForm()
    {
        open();
        QString formNumber;
        // The number is read while the form is open and before it is accepted, which shows that it
        // was proposed by the form and not assigned on saving.
        installModalHook([&](QDialog &form) {
            formNumber = form.findChild<QLineEdit *>("edtGono")->text();
            form.findChild<QPushButton *>("BtnOk")->click();
        });
        // The name belongs to a customer already there, which brings up the second question; a new
        // name would leave the second answer unused.
        store->prompter.answers << QString("고객2") << true; // the name, then "register anyway"
        QTest::keyClick(customers(), Qt::Key_Insert);
        installModalHook({});
        QCOMPARE(store->prompter.shown,
                 QStringList({"성명을 입력하세요", "같은 이름이 이미 있습니다.\r\r 등록하시겠습니까?"}));
        QCOMPARE(formNumber, QString("00004"));
        QCOMPARE(main->currentGono(), QString("00004"));
        QCOMPARE(scalar("SELECT gName FROM Gomast WHERE Gono = '00004'").toString(), QString("고객2"));
    }

    void unknownCardCanBeRegistered()
    {
        open();
        installModalHook([](QDialog &form) { form.findChild<QPushButton *>("BtnOk")->click(); });
        // Yes to the offer leads to the form, whose number must be the one typed, 77777, and not
        // the next free 00004.
        store->prompter.answers << true;
        QTest::keyClicks(customers(), "77777");
        QTest::keyClick(customers(), Qt::Key_Return);
        installModalHook({});
        QCOMPARE(main->currentGono(), QString("77777"));
        QVERIFY(main->CardNumbers.text().isEmpty());
    }

    void helpAndUpdateWithoutTheirFiles()
    {
        open();
        main->findChild<QAction *>("MenuHelp")->trigger();
        QCOMPARE(store->prompter.shown.last(), QString("도움말 파일이 없습니다."));
        QString opened;
        installModalHook([&](QDialog &window) {
            opened = window.windowTitle();
            window.reject();
        });
        // The message comes first and the download window after it. The window is rejected at
        // once, so nothing is fetched to completion here.
        main->findChild<QAction *>("MenuUpdate")->trigger();
        installModalHook({});
        QCOMPARE(store->prompter.shown.last(), QString("유틸리티가 없습니다.\r\r유틸리티를 다운로드 합니다."));
        // The download window opens and the shop goes on working, logged in.
        QCOMPARE(opened, QString("유틸리티 다운로드"));
        QVERIFY(state().LoggedIn);
        QVERIFY(main->isVisible());
    }

    void bannersFollowTheWidthForTheMakersShopOnly()
    {
        // Written before open(), since the banners depend on the seller's name as well as on the
        // width.
        IniFile seller(store->folders.file("SaleInfo.ini"));
        seller.writeString("SalesInfo", "Name", "키보트라");
        open();
        auto *banner = main->findChild<QLabel *>("banner1");
        // A maximised window would not follow resize(), so it is brought to its normal state
        // first.
        main->showNormal();
        main->resize(1000, 600);
        QTRY_VERIFY2(banner->isVisible(), qPrintable(QString::number(main->width())));
        main->resize(700, 600);
        QTRY_VERIFY2(!banner->isVisible(), qPrintable(QString::number(main->width())));
        seller.writeString("SalesInfo", "Name", "다른 가게");
        main.reset();
        // The seller is kept in state() and outlives the window. Without clearing it, the second
        // window could still work with the first name.
        state().Seller = {};
        open();
        QVERIFY(!main->findChild<QLabel *>("banner1")->isVisible());
    }

    void escapeClosesTheWindow()
    {
        open();
        // The key goes to the customer list, not to the window, so this also covers its way from
        // the grid to the window's closing.
        QTest::keyClick(customers(), Qt::Key_Escape);
        QVERIFY(!main->isVisible());
    }

    void saleCommandGreetsACustomerWhoseBirthdayIsNear()
    {
        // Fixes today at 2026-05-10, one day before the birthday set below, so the result does not
        // depend on the day the test runs.
        Clock::setFixed(QDateTime(QDate(2026, 5, 10), QTime(10, 0)));
        Exec(Store(), "UPDATE Gomast SET YbirthDay = '2026-05-11' WHERE Gono = '00001'");
        open();
        QString firstLine;
        QStringList opened;
        installModalHook([&](QDialog &d) {
            opened << d.objectName();
            // Keeps the label of the first dialog that has one. The sale window opens after the
            // greeting and must not overwrite it.
            if (auto *line = d.findChild<QLabel *>("Label1"); line && firstLine.isEmpty())
                firstLine = line->text();
        });
        main->btnSalesClick();
        installModalHook({});
        // The real clock is restored before the checks, because a failing check leaves the test at
        // once and would pass the fixed date on to the next ones.
        Clock::setFixed(std::nullopt);
        QCOMPARE(firstLine, QString("고객1님의"));
        QCOMPARE(opened.last(), QString("FrmSales"));
    }

    void eventdayMenuOpensTheYearlyRun()
    {
        open();
        QString opened;
        installModalHook([&](QDialog &d) { opened = d.windowTitle(); });
        // Triggered through the menu action, so the test covers the wiring from the entry to the
        // dialog, recognised by its title.
        main->findChild<QAction *>("MenuEventday")->trigger();
        installModalHook({});
        QCOMPARE(opened, QString("금년 생일 정리"));
    }
};

// Widgets need a QApplication, and the activation checks need a window system that can make
// windows active.
QTEST_MAIN(TstMain)
#include "tst_main.moc"
