/*
 * Plays the user in the customer search window against a fresh store and checks the rows listed,
 * the messages shown and the customer returned. A test adds the customers it needs, then hands its
 * steps to a modal hook, which runs them while the search call is waiting on its open window. The
 * call returns once the steps have closed the window. Row counts and texts seen inside are copied
 * to outer variables and compared afterwards, together with the messages the store's prompter
 * recorded.
 */
#include "customers/CustomerRecords.h"
#include "customers/uGoFind.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/uDm.h"
#include "widgets/WidgetModal.h"

#include "support/TestStore.h"
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// The store and the data module are rebuilt around each test, so numbers such as 00001 can be used
// again and the list of messages starts empty.
class TstGoFind : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // Built on the store and declared after it, so default destruction also takes it down first.
    std::unique_ptr<TDm> dm;

    qint64 addCustomer(const QString &gono, const QString &name)
    {
        return InsertRecord(Store(), "Gomast", NewCustomerValues(gono, name, QDate(2026, 1, 1)));
    }

    // Opens the search, runs the steps while it is open and gives what it found.
    std::optional<qint64> search(const std::function<void(QDialog &)> &steps)
    {
        // The hook has to be in place before the window opens, because FindCustomer does not
        // return until the window is closed.
        installModalHook(steps);
        return TFrmGoFind::FindCustomer(nullptr);
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        dm = std::make_unique<TDm>(Store());
    }
    void cleanup()
    {
        // Steps capture locals of the finished test by reference, so the hook is emptied first.
        // The data module then goes before the store it was built on.
        installModalHook({});
        dm.reset();
        store.reset();
    }

    void nameSearchListsEveryMatchAndEnterChoosesOne()
    {
        addCustomer("00001", "이영희");
        addCustomer("00002", "박김영");
        const qint64 kim = addCustomer("00003", "김철수");
        int listed = -1;
        // The text may match anywhere in the name: 김 finds 박김영 and 김철수 but not 이영희, which gives
        // two rows.
        const auto found = search([&](QDialog &window) {
            window.findChild<QRadioButton *>("optName")->click();
            auto *box = window.findChild<QLineEdit *>("Edit1");
            box->insert("김"); // Hangul arrives composed from the input method
            QTest::keyClick(box, Qt::Key_Return);
            QVERIFY(box->text().isEmpty());
            auto *grid = window.findChild<QTableView *>("DBGrid1");
            listed = grid->model()->rowCount();
            QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("고객번호"));
            QCOMPARE(grid->model()->headerData(4, Qt::Horizontal).toString(), QString("차량번호"));
            QCOMPARE(window.focusWidget(), grid);
            // Down moves from the first match to the second, 김철수, and Enter in the list closes the
            // window with that row's id as the result.
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);
        });
        QCOMPARE(listed, 2);
        QCOMPARE(found, std::optional<qint64>(kim));
        QCOMPARE(dm->QrAnalyze->rowCount(), 0); // the shared query is left closed
        QVERIFY(store->prompter.shown.isEmpty());
    }

    // Digits typed with or without dashes find the stored dashed numbers; a
    // search that finds nothing says so and keeps its text for correcting.
    void phoneSearch_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("listed");
        QTest::newRow("mobile without dashes") << "optMobile"
                                               << "01055556666" << 1;
        // 5556666 is the tail of 01055556666 and spans the stored dash, so it matches only if the
        // dash is ignored in the stored value too.
        QTest::newRow("mobile part") << "optMobile"
                                     << "5556666" << 1;
        QTest::newRow("mobile with dashes") << "optMobile"
                                            << "010-5555-6666" << 1;
        // The stored number is 02 1234-5678, so a blank as well as a dash has to be skipped for
        // this row to match.
        QTest::newRow("home with blanks stored") << "optHomePhone"
                                                 << "0212345678" << 1;
        QTest::newRow("no such number") << "optMobile"
                                        << "01099998888" << 0;
    }
    void phoneSearch()
    {
        QFETCH(QString, option);
        QFETCH(QString, typed);
        QFETCH(int, listed);
        UpdateRecord(Store(), "Gomast", addCustomer("00001", "김철수"),
                     {{"HP", "010-5555-6666"}, {"Tel1", "02 1234-5678"}});
        addCustomer("00002", "이영희");
        // One row expects 0, so the start value is -1: steps that never ran cannot pass for an
        // empty list.
        int rows = -1;
        QString left;
        search([&](QDialog &window) {
            window.findChild<QRadioButton *>(option)->click();
            auto *box = window.findChild<QLineEdit *>("Edit1");
            box->setText(typed);
            QTest::keyClick(box, Qt::Key_Return);
            rows = window.findChild<QTableView *>("DBGrid1")->model()->rowCount();
            left = box->text();
            window.reject();
        });
        QCOMPARE(rows, listed);
        QCOMPARE(left, listed ? QString() : typed);
        QCOMPARE(store->prompter.shown, listed ? QStringList() : QStringList{"찾는 고객이 없습니다."});
    }

    void blankSearchDoesNothing()
    {
        addCustomer("00001", "김 철수");
        bool stillOpen = false;
        const auto found = search([&](QDialog &window) {
            window.findChild<QRadioButton *>("optName")->click();
            auto *box = window.findChild<QLineEdit *>("Edit1");
            box->setText("   ");
            window.findChild<QPushButton *>("btnFind")->click();
            QCOMPARE(box->text(), QString());
            // Zero columns shows that the blank text never reached the shared query.
            QCOMPARE(dm->QrAnalyze->columnCount(), 0);
            stillOpen = window.isVisible();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QVERIFY(stillOpen);
        QVERIFY(!found);
        QVERIFY(store->prompter.shown.isEmpty());
    }

    void lastConditionIsPreselected()
    {
        search([](QDialog &window) {
            // Home phone is expected although earlier tests clicked other options, so the
            // remembered condition must not carry over from one test to the next.
            QVERIFY(window.findChild<QRadioButton *>("optHomePhone")->isChecked());
            window.findChild<QRadioButton *>("optCarNo")->click();
            QCOMPARE(window.focusWidget(), window.findChild<QLineEdit *>("Edit1"));
            window.findChild<QPushButton *>("btnCancel")->click();
        });
        // The window was cancelled, yet the clicked condition is kept; car number is stored as 3.
        QCOMPARE(ReadGoFind(), 3);
        search([](QDialog &window) {
            QVERIFY(window.findChild<QRadioButton *>("optCarNo")->isChecked());
            window.reject();
        });
    }

    void customerNumberIsPaddedAndLookedUp_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("message");
        // 42 is padded with zeros to 00042, the stored number, and the window closes without a
        // choice from the list.
        QTest::newRow("found") << "42" << true << "";
        QTest::newRow("absent") << "77" << false << "등록된 고객번호가 없습니다";
        QTest::newRow("not a number") << "4x" << false << "고객번호를 잘못 입력하였습니다.";
    }
    void customerNumberIsPaddedAndLookedUp()
    {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        QFETCH(QString, message);
        const qint64 num = addCustomer("00042", "김철수");
        const auto result = search([&](QDialog &window) {
            window.findChild<QRadioButton *>("optGono")->click();
            QTest::keyClicks(window.findChild<QLineEdit *>("Edit1"), typed);
            QTest::keyClick(window.findChild<QLineEdit *>("Edit1"), Qt::Key_Return);
            // A hit has already closed the window. The other two rows leave it open, and it must
            // be closed here for the search call to return.
            if (window.isVisible())
                window.reject();
        });
        QCOMPARE(result.has_value(), found);
        if (found)
            QCOMPARE(*result, num);
        QCOMPARE(store->prompter.shown, message.isEmpty() ? QStringList() : QStringList{message});
    }
};

QTEST_MAIN(TstGoFind)
#include "tst_gofind.moc"
