/*
 * Drives the cash book window, its entry, edit, delete and print dialogs, and the account list,
 * mostly by keys and clicks as an operator would. init() fixes the clock, then fills a new store
 * with three accounts and three entries; a test opens the window and installs a hook through
 * onDialog() before the action that brings up a dialog. Results are read back from the grid, the
 * labels and the Account table. Since an entry's balance depends on those before it, tests that
 * change entries also call balancesRight().
 */
#include "cashbook/Accounts.h"
#include "cashbook/CashBook.h"
#include "cashbook/uAccount.h"
#include "cashbook/uGaejung.h"
#include "foundation/Clock.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetModal.h"
#include "widgets/uNumFloatEdit.h"

#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// Every balance equals the running sum in book order.
bool balancesRight()
{
    // Num settles the order of entries on the same date; without it their running sums could be
    // compared in the wrong order.
    QSqlQuery q = Exec(Store(), "SELECT Inpay, Outpay, Janpay FROM Account ORDER BY GDate, Num");
    double running = 0;
    while (q.next()) {
        running += q.value(0).toDouble() - q.value(1).toDouble();
        // The amounts are doubles, so a tiny difference is allowed instead of demanding exact
        // equality.
        if (qAbs(q.value(2).toDouble() - running) > 1e-6)
            return false;
    }
    // An empty table passes too, so callers check row counts or values as well.
    return true;
}

} // namespace

class TstAccount : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // Declared after the store, so it is also destroyed before it if cleanup() has not done so.
    std::unique_ptr<TFrmAccount> window;

    // Waits for activation because keyboard focus, on which most tests rely, exists only in an
    // active window. A failed QVERIFY leaves this method only; the calling test still goes on.
    void open()
    {
        window = std::make_unique<TFrmAccount>();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Installs the steps to run on the next dialog. They are copied into the hook, so a temporary
    // lambda may be passed, but locals it captures by reference must outlive the dialog. If the
    // dialog does not get the keyboard, the steps are skipped and the failure is recorded.
    void onDialog(const std::function<void(QDialog &)> &drive)
    {
        installModalHook([drive](QDialog &d) {
            QVERIFY(takeKeyboard(d));
            drive(d);
        });
    }
    QTableView *grid() { return child<QTableView>(*window, "DBGrid1"); }
    // Asked anew at each call, so a chain of key clicks follows the focus from box to box.
    static QWidget *focused() { return QApplication::focusWidget(); }
    // The entry dialog's row stored last.
    static QVariantList lastEntry()
    {
        return firstRow("SELECT GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay FROM Account "
                        "ORDER BY Num DESC LIMIT 1");
    }
    QString label(const char *name) { return child<QLabel>(*window, name)->text(); }

private Q_SLOTS:
    void init()
    {
        // A Wednesday; its week runs from Monday the 14th to Sunday the 20th, the period the
        // window is expected to open on.
        Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        store = std::make_unique<TestStore>();
        QSqlDatabase db = Store();
        // One account of each sort: the kind decides where Enter goes after the description, and
        // "기타" is neither income nor expense.
        for (Account a : {Account{0, "0001", "식대", ExpenseKind}, Account{0, "0002", "매출", IncomeKind},
                          Account{0, "0003", "기타", "기타"}})
            SaveAccount(db, a);
        // This entry lies before the week shown and the next two inside it. The balances are
        // 10000, then 13000, then 11800.
        AddEntry(db, {0, "2026-12-01", "0002", "매출", "지난 주", 10000, 0});
        AddEntry(db, {0, "2026-12-14", "0002", "매출", "월요일", 3000, 0});
        AddEntry(db, {0, "2026-12-15", "0001", "식대", "점심", 0, 1200});
    }
    void cleanup()
    {
        // The window goes first, while the store it reads from still exists.
        window.reset();
        installModalHook({});
        store.reset();
        Clock::setFixed(std::nullopt);
    }

    void opensOnThisWeekWithTotals()
    {
        open();
        QCOMPARE(window->windowTitle(), QStringLiteral("금전출납부"));
        QCOMPARE(child<TDateBox>(*window, "edtFrom")->text(), QStringLiteral("2026-12-14"));
        QCOMPARE(child<TDateBox>(*window, "edtTo")->text(), QStringLiteral("2026-12-20"));
        QCOMPARE(grid()->model()->rowCount(), 2);
        // Column 0 exists but is hidden, so the visible columns count from 1: the date is 1 and
        // the balance 7.
        QVERIFY(grid()->isColumnHidden(0));
        QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("월일"));
        // The balance counts the entry before the period.
        QCOMPARE(grid()->model()->index(1, 7).data().toString(), QStringLiteral("11,800"));
        // The totals cover the period only: 3000 - 1200 = 1800, while the balance of the last row
        // is 11,800.
        QCOMPARE(label("lblIncome"), QStringLiteral("3,000"));
        QCOMPARE(label("lblExpense"), QStringLiteral("1,200"));
        QCOMPARE(label("lblDiff"), QStringLiteral("1,800"));
    }

    // The carry-forward of a period delete names the period deleted: its
    // text shows whole in "출납 내용".
    void entryTextShowsWhole()
    {
        const QString period = QStringLiteral("2026-11-01~2026-12-13");
        AddEntry(Store(), {0, "2026-12-14", "0002", "매출", period, 500, 0});
        open();
        const int column = fieldColumn(*grid(), "출납 내용");
        // A heading that is not found would give a negative column, and the width check below
        // would then mean nothing.
        QVERIFY(column >= 0);
        QVERIFY(grid()->columnWidth(column) >= grid()->fontMetrics().horizontalAdvance(period) + 6);
    }

    void continueThenCancelLeavesRightBalances()
    {
        open();
        onDialog([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("출납"));
            auto *code = child<QLineEdit>(d, "edtCode");
            QVERIFY(code->hasFocus());
            QCOMPARE(child<TDateBox>(d, "edtGDate")->text(), QStringLiteral("2026-12-16"));
            typeInto(code, "2");
            QTest::keyClick(code, Qt::Key_Return); // leaving the code box takes 0002 매출
            QCOMPARE(code->text(), QStringLiteral("0002"));
            QCOMPARE(child<QLineEdit>(d, "edtName")->text(), QStringLiteral("매출"));
            auto *text = child<QLineEdit>(d, "edtInOutText");
            typeInto(text, "저녁 매출");
            QTest::keyClick(text, Qt::Key_Return); // an income account goes to the income box
            auto *income = child<TNumFloatEdit>(d, "edtInpay");
            QVERIFY(income->hasFocus());
            typeInto(income, "5000");
            // F8 stores the entry and keeps the dialog open, emptied and back in the code box for
            // the next one.
            QTest::keyClick(income, Qt::Key_F8);
            QVERIFY(code->hasFocus());
            QCOMPARE(code->text(), QString());
            // A second entry of the kind "기타" keeps the cursor in the description.
            typeInto(code, "3");
            // Takes 0003, whose kind names neither amount box, so Enter in the description has
            // nowhere to lead.
            QTest::keyClick(code, Qt::Key_Return);
            typeInto(text, "잡비");
            QTest::keyClick(text, Qt::Key_Return);
            QVERIFY(text->hasFocus());
            // Cancel drops only the entry being typed. The one stored by F8 stays, which makes 3 +
            // 1 = 4 rows.
            QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QToolButton>(*window, "btnInsert"), Qt::LeftButton);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Account").toInt(), 4);
        QVERIFY(balancesRight());
        // The new entry is dated the 16th, inside the week, so it joins the two rows shown and
        // raises income to 3000 + 5000.
        QCOMPARE(grid()->model()->rowCount(), 3);
        QCOMPARE(label("lblIncome"), QStringLiteral("8,000"));
    }

    // Back up to the date and down again: the code box selects its text, so
    // the code typed now replaces the one taken before.
    void aCodeRetypedAfterGoingBackIsTheOneBooked()
    {
        open();
        onDialog([](QDialog &d) {
            typeInto(focused(), "1");
            QTest::keyClick(focused(), Qt::Key_Return); // takes 0001 식대
            // Enter had moved on to the account name, so the first Up returns to the code box and
            // the second reaches the date.
            QTest::keyClick(focused(), Qt::Key_Up);
            QTest::keyClick(focused(), Qt::Key_Up);
            // The focus sits in the line edit inside the date box, not in the box itself.
            QCOMPARE(focused(), child<TDateBox>(d, "edtGDate")->lineEdit());
            QTest::keyClick(focused(), Qt::Key_Down);
            auto *code = child<QLineEdit>(d, "edtCode");
            QCOMPARE(focused(), code);
            QCOMPARE(code->selectedText(), QStringLiteral("0001"));
            typeInto(focused(), "2");
            // The first Enter takes 0002 and goes to the name, the second goes on to the
            // description.
            QTest::keyClick(focused(), Qt::Key_Return);
            QTest::keyClick(focused(), Qt::Key_Return);
            typeInto(focused(), "카드대금 입금");
            QTest::keyClick(focused(), Qt::Key_Return); // 매출 is income
            typeInto(focused(), "1240000");
            QTest::keyClick(focused(), Qt::Key_F9);
            QVERIFY(!d.isVisible());
        });
        QTest::keyClick(grid(), Qt::Key_Insert);
        QCOMPARE(lastEntry(), (QVariantList{"2026-12-16", "0002", "매출", "카드대금 입금", 1240000.0, 0.0}));
    }

    // F9 saves from every box, under the code the code box shows, taken as
    // leaving the box would take it.
    void f9SavesFromEveryBox_data()
    {
        QTest::addColumn<QList<int>>("keys"); // after typing "2" into the code box
        QTest::addColumn<QString>("box");
        const int enter = Qt::Key_Return;
        // No key is pressed after the "2", so F9 itself has to turn it into 0002 before saving.
        QTest::newRow("code box, not left") << QList<int>{} << "edtCode";
        QTest::newRow("account name") << QList<int>{enter} << "edtName";
        QTest::newRow("description") << QList<int>{enter, enter} << "edtInOutText";
        // "edit" is the object name of the line edit inside the date box.
        QTest::newRow("date") << QList<int>{enter, Qt::Key_Up, Qt::Key_Up} << "edit";
        // The four Enters pass the name, the description and the income box before reaching the
        // button.
        QTest::newRow("button 계속F8") << QList<int>{enter, enter, enter, enter} << "btnContinue";
    }
    void f9SavesFromEveryBox()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, box);
        open();
        onDialog([&](QDialog &d) {
            typeInto(focused(), "2");
            for (int key : keys)
                QTest::keyClick(focused(), Qt::Key(key));
            // Makes sure the keys led to the box this row is about; otherwise F9 could pass from a
            // different one.
            QCOMPARE(focused()->objectName(), box);
            QTest::keyClick(focused(), Qt::Key_F9);
            QVERIFY(!d.isVisible());
        });
        QTest::keyClick(grid(), Qt::Key_Insert);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Account").toInt(), 4);
        // Leaves out the date and compares code and name: the typed "2" must have been booked as
        // 0002 with its account name.
        QCOMPARE(lastEntry().mid(1, 2), (QVariantList{"0002", "매출"}));
        QVERIFY(balancesRight());
    }

    void descriptionStopsAtItsBytesAndBadDateIsRefused()
    {
        open();
        onDialog([this](QDialog &d) {
            auto *code = child<QLineEdit>(d, "edtCode");
            typeInto(code, "1");
            QTest::keyClick(code, Qt::Key_Return);
            auto *text = child<QLineEdit>(d, "edtInOutText");
            typeInto(text, QString(20, QChar(0xAC00)));
            // Of the twenty Hangul syllables typed, the first fifteen stay and the rest are not
            // taken.
            QCOMPARE(text->text(), QString(15, QChar(0xAC00)));
            // Month 13 is put in as text; the refusal comes only on saving, and the dialog stays
            // open for a correction.
            child<TDateBox>(d, "edtGDate")->setText("2026-13-01");
            QTest::mouseClick(child<QPushButton>(d, "btnSave"), Qt::LeftButton);
            QVERIFY(d.isVisible());
            QCOMPARE(store->prompter.shown.last(), BadEntryDateMessage);
            QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QToolButton>(*window, "btnInsert"), Qt::LeftButton);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Account").toInt(), 3);
    }

    void editKeepsThePeriodChosen()
    {
        open();
        child<TDateBox>(*window, "edtFrom")->setText("2026-12-01");
        // Setting the date alone does not reload the list; the search does, and it brings in the
        // entry of 1 December as row 0.
        QTest::mouseClick(child<QToolButton>(*window, "btnSearch"), Qt::LeftButton);
        QCOMPARE(grid()->model()->rowCount(), 3);
        grid()->selectRow(0);
        onDialog([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("출납 수정"));
            auto *income = child<TNumFloatEdit>(d, "edtInpay");
            QCOMPARE(double(income->Value()), 10000.0);
            income->setFocus();
            // Selects the old 10000 so that the typed amount replaces it.
            income->selectAll();
            typeInto(income, "20000");
            QTest::mouseClick(child<QPushButton>(d, "btnSave"), Qt::LeftButton);
        });
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(child<TDateBox>(*window, "edtFrom")->text(), QStringLiteral("2026-12-01"));
        QCOMPARE(grid()->model()->rowCount(), 3);
        // The changed entry is the first, so later balances move with it: 20000 + 3000 - 1200 =
        // 21800.
        QCOMPARE(grid()->model()->index(2, 7).data().toString(), QStringLiteral("21,800"));
        QVERIFY(balancesRight());
    }

    // The edit dialog by keys alone: through the grid of accounts to the
    // amount, Enter on to "저장" and Enter again saves; F9 saves from a box.
    void editSavesByKeys_data()
    {
        QTest::addColumn<bool>("byF9");
        QTest::newRow("Enter on 저장") << false;
        QTest::newRow("F9 in the amount") << true;
    }
    void editSavesByKeys()
    {
        QFETCH(bool, byF9);
        open();
        child<TDateBox>(*window, "edtFrom")->setText("2026-12-01");
        QTest::mouseClick(child<QToolButton>(*window, "btnSearch"), Qt::LeftButton);
        grid()->selectRow(0);
        onDialog([byF9](QDialog &d) {
            QCOMPARE(focused()->objectName(), QStringLiteral("edtCode"));
            QTest::keyClick(focused(), Qt::Key_Return); // to the accounts
            QTest::keyClick(focused(), Qt::Key_Return); // keeps 0002 매출, on to the description
            QCOMPARE(focused()->objectName(), QStringLiteral("edtInOutText"));
            QTest::keyClick(focused(), Qt::Key_Return); // an income account: the income box
            QCOMPARE(focused()->objectName(), QStringLiteral("edtInpay"));
            // The stored amount must be exactly 25000, so what is typed here has to replace the
            // 10000 already in the box.
            typeInto(focused(), "25000");
            if (byF9) {
                QTest::keyClick(focused(), Qt::Key_F9);
            } else {
                QTest::keyClick(focused(), Qt::Key_Return);
                QCOMPARE(focused(), child<QPushButton>(d, "btnSave"));
                QTest::keyClick(focused(), Qt::Key_Return);
            }
            QVERIFY(!d.isVisible());
        });
        QTest::keyClick(grid(), Qt::Key_Return);
        // Found by its description, which the edit leaves alone; lastEntry() would return a
        // different row.
        QCOMPARE(scalar("SELECT Inpay FROM Account WHERE InOutText = '지난 주'").toDouble(), 25000.0);
        QVERIFY(balancesRight());
    }

    // "고침" runs with its progress over the list, and the window goes on
    // being served meanwhile: a timer due at the start fires during the run.
    void recomputeShowsItsProgressAndKeepsTheWindowAlive()
    {
        open();
        // Spoils the balances behind the open window, so right figures at the end must come from
        // the recompute and a reloaded grid.
        Exec(Store(), "UPDATE Account SET Janpay = 0");
        auto *panel = window->findChild<QFrame *>("pnRecompute");
        auto *bar = window->findChild<QProgressBar *>("pbRecompute");
        QVERIFY(panel && bar);
        QVERIFY(!panel->isVisible());
        QStringList seen;
        // Has to be queued before the click, which returns only after the run. If the run served
        // no events, the list would still be empty at the comparison.
        QTimer::singleShot(0, window.get(), [&] {
            seen << panel->findChild<QLabel *>()->text()
                 << QStringLiteral("%1/%2").arg(bar->value()).arg(bar->maximum());
        });
        QTest::mouseClick(child<QToolButton>(*window, "btnRecompute"), Qt::LeftButton);
        QCOMPARE(seen, (QStringList{"입출금 내역을 정리중입니다.... 잠시만 기다려 주세요.......", "3/3"}));
        QVERIFY(!panel->isVisible());
        QVERIFY(balancesRight());
        QCOMPARE(grid()->model()->index(1, 7).data().toString(), QStringLiteral("11,800"));
    }

    void deleteAsksFirst()
    {
        open();
        grid()->selectRow(0);
        // The answers are used in order: the first Delete is declined, the second confirmed.
        store->prompter.answers << false << true;
        QTest::keyClick(grid(), Qt::Key_Delete);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Account").toInt(), 3);
        QCOMPARE(store->prompter.shown.last(), QStringLiteral("출납내용을 삭제합니다.\r\r정말로 삭제 할까요?"));
        // The declined Delete leaves the row selected, so it is not selected again.
        QTest::keyClick(grid(), Qt::Key_Delete);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Account").toInt(), 2);
        QVERIFY(balancesRight());
        // One of the week's two rows is left; the entry of 1 December is still in the table but
        // outside the list.
        QCOMPARE(grid()->model()->rowCount(), 1);
    }

    void periodDeleteRefusesAReversedPeriod()
    {
        open();
        onDialog([this](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("기간 자료 삭제"));
            // A start after the end is refused with a message, and the same dialog is then used
            // again with a proper period.
            child<TDateBox>(d, "edtFrom")->setText("2026-12-20");
            child<TDateBox>(d, "edtTo")->setText("2026-12-01");
            QTest::mouseClick(child<QPushButton>(d, "btnOk"), Qt::LeftButton);
            QCOMPARE(store->prompter.shown.last(), BadPeriodMessage);
            child<TDateBox>(d, "edtFrom")->setText("2026-12-01");
            child<TDateBox>(d, "edtTo")->setText("2026-12-14");
            // Queued only now, for the confirmation that a valid period leads to.
            store->prompter.answers << true;
            QTest::mouseClick(child<QPushButton>(d, "btnOk"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QToolButton>(*window, "btnPeriodDelete"), Qt::LeftButton);
        // The deleted entries, 10000 and 3000, are replaced by one row under code 0000, dated the
        // last day of the period, so later balances stay as they were.
        QCOMPARE(firstRow("SELECT GDate, GaejungCode, Inpay FROM Account WHERE GaejungCode = '0000'"),
                 (QVariantList{"2026-12-14", "0000", 13000.0}));
        QVERIFY(balancesRight());
        // The week now shows the carry-forward of the 14th and the untouched entry of the 15th.
        QCOMPARE(grid()->model()->rowCount(), 2);
    }

    // The list as shown, though other dates were typed since it was loaded.
    void savesTheListAsCsv()
    {
        open();
        child<TDateBox>(*window, "edtFrom")->setText("2026-12-01");
        // The answer here is the file name to save under, not a yes or no.
        store->prompter.answers << store->folders.file("book.csv");
        QTest::mouseClick(child<QToolButton>(*window, "btnSave"), Qt::LeftButton);
        QFile f(store->folders.file("book.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first three bytes are left out of the comparison.
        const QString text = QString::fromUtf8(f.readAll().mid(3));
        // Amounts with a thousands comma are quoted, or they would split into two fields; a plain
        // 0 is not. The hidden column and the entry of 1 December are absent.
        QCOMPARE(text,
                 QStringLiteral("월일,코드,계정명,출납 내용,수입 금액,지출 금액,잔 액\r\n"
                                "2026-12-14,0002,매출,월요일,\"3,000\",0,\"13,000\"\r\n"
                                "2026-12-15,0001,식대,점심,0,\"1,200\",\"11,800\"\r\n"));
    }

    void printRefusesABadPeriod()
    {
        open();
        child<TDateBox>(*window, "edtFrom")->setText("2026-12-01"); // not loaded: the list's period is offered
        onDialog([this](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("인쇄"));
            QCOMPARE(child<TDateBox>(d, "edtFrom")->text(), QStringLiteral("2026-12-14"));
            // The one-digit day makes the end date invalid; the dialog must stay open after the
            // message.
            child<TDateBox>(d, "edtTo")->setText("2026-12-3");
            QTest::mouseClick(child<QPushButton>(d, "btnPrint"), Qt::LeftButton);
            QCOMPARE(store->prompter.shown.last(), QStringLiteral("기간을 설정하세요..."));
            QVERIFY(d.isVisible());
            QTest::mouseClick(child<QPushButton>(d, "btnClose"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QToolButton>(*window, "btnPrint"), Qt::LeftButton);
    }

    void accountWindowAddsTheNextCode()
    {
        TFrmGaejung accounts;
        accounts.show();
        QVERIFY(QTest::qWaitForWindowActive(&accounts));
        onDialog([](QDialog &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("계정 [등록/수정]"));
            QCOMPARE(child<QLineEdit>(d, "edtCode")->text(), QStringLiteral("0004"));
            // The code box never takes the focus, so the code cannot be typed over and typing
            // starts in the name.
            QCOMPARE(child<QLineEdit>(d, "edtCode")->focusPolicy(), Qt::NoFocus);
            // Typed through to the end: Enter on "확인" saves.
            typeInto(focused(), "교통비");
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(focused(), child<QComboBox>(d, "cbKind"));
            // End chooses the last kind in the list, which the query below shows to be "지출".
            QTest::keyClick(focused(), Qt::Key_End);
            QTest::keyClick(focused(), Qt::Key_Return);
            QCOMPARE(focused(), child<QPushButton>(d, "btnOk"));
            QTest::keyClick(focused(), Qt::Key_Return);
            QVERIFY(!d.isVisible());
        });
        QTest::keyClick(child<QTableView>(accounts, "DBGrid1"), Qt::Key_Insert);
        // Name and kind are joined into one text, so a single comparison covers both.
        QCOMPARE(scalar("SELECT GaejungName || InorOut FROM Gaejung WHERE GaejungCode = '0004'").toString(),
                 QStringLiteral("교통비지출"));
        QCOMPARE(child<QTableView>(accounts, "DBGrid1")->model()->rowCount(), 4);
    }

    // Another counter registers the code the dialog proposed while it is
    // open: the new account takes the next code, and the operator is told.
    void aCodeTakenMeanwhileMovesOn()
    {
        TFrmGaejung accounts;
        accounts.show();
        QVERIFY(QTest::qWaitForWindowActive(&accounts));
        onDialog([](QDialog &d) {
            QCOMPARE(child<QLineEdit>(d, "edtCode")->text(), QStringLiteral("0004"));
            Account other{0, "0004", "다른 계산대", IncomeKind};
            // Stored from inside the hook, after the dialog has proposed 0004 and before it saves,
            // which is the moment the clash needs.
            SaveAccount(Store(), other);
            typeInto(child<QLineEdit>(d, "edtName"), "교통비");
            QTest::mouseClick(child<QPushButton>(d, "btnOk"), Qt::LeftButton);
        });
        QTest::keyClick(child<QTableView>(accounts, "DBGrid1"), Qt::Key_Insert);
        QCOMPARE(store->prompter.shown, QStringList{AccountCodeMovedMessage("0004", "0005")});
        QCOMPARE(scalar("SELECT GaejungName FROM Gaejung WHERE GaejungCode = '0005'").toString(),
                 QStringLiteral("교통비"));
        // The other counter's account must stay the only one under 0004, neither overwritten nor
        // doubled.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Gaejung WHERE GaejungCode = '0004'").toInt(), 1);
        auto *list = child<QTableView>(accounts, "DBGrid1");
        // After the save the list stands on the new account, under the code it really received.
        QCOMPARE(list->model()->index(list->currentIndex().row(), 1).data().toString(), QStringLiteral("0005"));
    }
};

QTEST_MAIN(TstAccount)
#include "tst_account.moc"
