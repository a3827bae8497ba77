/*
 * Drives the product list window and its modal edit dialog with simulated clicks and keys, then
 * checks the Sangpum table and the grid. A test first registers a script for the dialog; the click
 * or key that follows raises the dialog, the script fills it in and closes it, and only then does
 * the test go on to look at the store. Questions and messages are not shown to anyone: the store's
 * scripted prompter records them and gives the answers queued beforehand.
 */
#include "sales/Products.h"
#include "sales/uSangPumInput.h"
#include "sales/uSangpum.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/RegisterWindow.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"
#include "widgets/WidgetModal.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace kivotra;
using namespace kivotra::test;

class TstSangpum : public QObject, RegisterWindow<TFrmSangpum, TFrmSangpumInput> {
    Q_OBJECT

    void click(const char *button) { QTest::mouseClick(child<QToolButton>(*window, button), Qt::LeftButton); }
    // Looked up on each call, because a test may replace the window and a kept pointer would then
    // dangle.
    QTableView *grid() { return child<QTableView>(*window, "DBGrid1"); }

private Q_SLOTS:
    // A new store for each test lets the row counts below be absolute numbers.
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { closeAll(); }

    void addsAProductAndCancelAddsNone()
    {
        open([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QString("상품 [추가/수정]"));
            typeInto(child<QLineEdit>(d, "edtSangPum"), "딸기 케이크");
            // Return in the name field has to move on to the price, not accept the dialog with the
            // price still empty.
            QTest::keyClick(child<QLineEdit>(d, "edtSangPum"), Qt::Key_Return);
            QVERIFY(child<QLineEdit>(d, "edtPay")->hasFocus());
            typeInto(child<QLineEdit>(d, "edtPay"), "25000");
            QTest::mouseClick(child<QPushButton>(d, "btnOk"), Qt::LeftButton);
        });
        QCOMPARE(window->windowTitle(), QString("상품 리스트"));
        click("btnInsert");
        QCOMPARE(firstRow("SELECT SangPum, Pay FROM Sangpum"), (QVariantList{"딸기 케이크", 25000.0}));
        QCOMPARE(grid()->model()->rowCount(), 1);
        // The grid groups the digits for display, while the table holds the plain number 25000.
        QCOMPARE(grid()->model()->index(0, 2).data().toString(), QString("25,000"));

        // The list window is already open, so only the script for the next dialog is set.
        installModalHook([](QDialog &d) {
            QVERIFY(takeKeyboard(d));
            typeInto(child<QLineEdit>(d, "edtSangPum"), "버려질 상품");
            QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
        });
        click("btnInsert");
        // The one row is the cake saved above; Cancel must add nothing to it.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 1);
    }

    void editsThePriceWithoutSeparators()
    {
        Product p{0, "원두 1kg", 32000.0};
        // Saved before the window opens so that the list finds the row. The number the store gives
        // it must come back in p.Num, which the query at the end uses.
        SaveProduct(Store(), p);
        open([](QDialog &d) {
            auto *pay = child<QLineEdit>(d, "edtPay");
            QCOMPARE(pay->text(), QString("32,000"));
            pay->setFocus();
            // Taking the focus strips the separator, so the user edits 32000 and not 32,000.
            QCOMPARE(pay->text(), QString("32000"));
            pay->selectAll();
            typeInto(pay, "31500");
            QTest::keyClick(pay, Qt::Key_F9);
        });
        // Return on the grid edits the current row. The count of 1 at the end proves that the row
        // was updated, not added a second time.
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(scalar("SELECT Pay FROM Sangpum WHERE Num = ?", {p.Num}).toDouble(), 31500.0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 1);
    }

    void editOnAnEmptyListStartsANewProduct()
    {
        open([](QDialog &d) {
            QVERIFY(child<QLineEdit>(d, "edtSangPum")->text().isEmpty());
            typeInto(child<QLineEdit>(d, "edtSangPum"), "쿠키");
            QTest::mouseClick(child<QPushButton>(d, "btnOk"), Qt::LeftButton);
        });
        // With no row to edit, the button starts a new product. The price left empty is stored as
        // NULL, not as 0.
        click("btnEdit");
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum WHERE SangPum = '쿠키' AND Pay IS NULL").toInt(), 1);
    }

    void aPriceThatIsNotANumberIsRefused()
    {
        open([](QDialog &d) {
            typeInto(child<QLineEdit>(d, "edtSangPum"), "쿠키");
            typeInto(child<QLineEdit>(d, "edtPay"), "천원");
            QTest::mouseClick(child<QPushButton>(d, "btnOk"), Qt::LeftButton);
            QVERIFY(d.isVisible());
            // The refused OK leaves the dialog open, so the script must close it or the click that
            // raised it would not return.
            d.reject();
        });
        click("btnInsert");
        QCOMPARE(store->prompter.shown, QStringList{PriceNotANumberMessage});
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 0);
    }

    void deletesAfterAsking()
    {
        open();
        click("btnDelete");
        QVERIFY(store->prompter.shown.isEmpty()); // nothing to delete, nothing asked

        for (const char *name : {"가", "나"}) {
            Product p{0, name, 1000.0};
            SaveProduct(Store(), p);
        }
        // The rows went straight into the store behind the open window, so a new window is opened
        // to list them.
        window.reset();
        open();
        grid()->selectRow(1);
        // Answers are used up in order: the Delete key gets No and both rows stay, then the button
        // gets Yes and the selected second row goes.
        store->prompter.answers << false << true;
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Delete);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Sangpum").toInt(), 2);
        click("btnDelete");
        QCOMPARE(store->prompter.shown, QStringList(2, "선택된 상품을 삭제합니다.\r\r삭제 할까요?"));
        for (const ScriptedPrompter::Shown &question : store->prompter.boxes)
            QCOMPARE(question.defaultAnswer, Prompter::Answer::No);
        QCOMPARE(scalar("SELECT SangPum FROM Sangpum").toString(), QString("가"));
        QCOMPARE(grid()->model()->rowCount(), 1);
    }
};

QTEST_MAIN(TstSangpum)
#include "tst_sangpum.moc"
