/*
 * Drives the users window and its entry dialog with clicks and key presses, then checks what
 * reached the store and which messages were shown. Before each test the store gets a master and
 * the restricted users Kim and Lee. A test puts the logged-in user straight into the global state,
 * and openWindow installs the hook that fills entry dialogs before it shows the window. Clicking a
 * button therefore runs the dialog through to its end, and the test can check the stored users,
 * the grid and the prompter's record right after the click.
 */
#include "foundation/ProcessState.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "users/Users.h"
#include "users/uUserInput.h"
#include "users/uUserList.h"
#include "widgets/WidgetModal.h"

#include "support/TestStore.h"
#include "support/WidgetInput.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QString Key = QStringLiteral("kvtrpass");
const QString Mismatch = QStringLiteral("비밀번호가  일치 하지 않습니다.");
const QString MasterOnly = QStringLiteral("사용할 권한이 없습니다.\r\r마스터 권한 사용자만 허용되는 기능입니다.");
const QString OwnOnly = QStringLiteral("사용할 권한이 없습니다.\r\r본인의 정보만 수정이 가능합니다.");
const QString DeleteQuestion = QStringLiteral("선택된 사용자가 삭제됩니다.\r\r사용자를 삭제할까요?");

void click(QWidget &w, const char *button)
{
    QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
}

// Asks the store rather than the window, so a test that uses it proves the password was really
// saved.
bool logsIn(const QString &name, const QString &password)
{
    return CheckLogin(Store(), name, password, Key).check == LoginCheck::Accepted;
}

// Gives one "name/level" string per user, in the order of ListUsers. Tests rely on that order: a
// user just added is expected to be the last one.
QStringList storedUsers()
{
    QStringList out;
    for (const UserRecord &u : ListUsers(Store()))
        out << u.dName + "/" + u.Level;
    return out;
}

// What one entry dialog is to get while it is open.
struct Entry {
    QString name; // left as it is when null
    // Chosen only when not empty and when the dialog leaves the level box enabled.
    QString level;
    // Typed into the two password boxes; an empty string types nothing.
    QString first, second;
    // False presses the cancel button after the boxes are filled.
    bool apply = true;
};

} // namespace

class TstUserList : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // Has to be destroyed before the store; cleanup resets the two in that order.
    std::unique_ptr<TFrmUserList> window;
    // Entry dialogs seen: name box text, level, whether the level box was enabled.
    QStringList dialogs;

    // Writes the session state directly and does not check that the user exists or has that level,
    // so a test can log in under any spelling of a name.
    void logInAs(const QString &name, const QString &level)
    {
        state().LoggedIn = true;
        state().CurrentUserName = name;
        state().CurrentUserLevel = level;
    }

    // Opens the users window; each entry dialog opened from it is filled from `entries` in turn.
    void openWindow(QList<Entry> entries = {})
    {
        // The hook outlives this call, so it holds its own copy of the entries; it is mutable
        // because it removes one entry per dialog.
        installModalHook([this, entries](QDialog &d) mutable {
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            auto *level = child<QComboBox>(d, "cmbLevel");
            // Recorded before anything is typed, so the string shows what the dialog offered, for
            // example "Kim/사용제한/disabled".
            dialogs << child<QLineEdit>(d, "edtName")->text() + "/" + level->currentText() + "/"
                    + (level->isEnabled() ? "enabled" : "disabled");
            // With no entry left, the dialog is recorded but not filled in.
            if (entries.isEmpty())
                return;
            const Entry e = entries.takeFirst();
            // Null and empty differ here: QString() keeps the name the dialog came with, while ""
            // clears the box, which the empty name test needs.
            if (!e.name.isNull())
                child<QLineEdit>(d, "edtName")->setText(e.name);
            // setCurrentText would change a disabled box too, which no user could do, so the
            // enabled state is checked first.
            if (!e.level.isEmpty() && level->isEnabled())
                level->setCurrentText(e.level);
            QTest::keyClicks(child<QLineEdit>(d, "edtPasswd1"), e.first);
            QTest::keyClicks(child<QLineEdit>(d, "edtPasswd2"), e.second);
            click(d, e.apply ? "btnApply" : "btnCancel");
        });
        window = std::make_unique<TFrmUserList>();
        window->show();
        window->activateWindow();
        // A failed QVERIFY returns only from this helper, so the calling test still runs on.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    QTableView *grid() { return child<QTableView>(*window, "DBGrid1"); }
    // Searches the cells of all columns for the text, so it does not depend on where the name
    // column stands. The match is exact, including case.
    void selectUser(const QString &name)
    {
        QAbstractItemModel *m = grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString() == name) {
                    grid()->setCurrentIndex(m->index(r, c));
                    return;
                }
        QFAIL("user not in the grid");
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        // The master goes in first, so it heads the list and the table holds three users once the
        // loop is done.
        EnsureFirstMaster(Store(), "1234");
        for (const char *name : {"Kim", "Lee"}) {
            UserRecord u{0, name, LevelRestricted};
            // The passwords are "pwKim" and "pwLee"; later tests use them to see whether an edit
            // kept the old password.
            SaveUser(Store(), u, QString("pw") + name);
        }
        dialogs.clear();
    }
    void cleanup()
    {
        // The hook refers to this object and in one test to that test's local variables, so it is
        // dropped before anything else goes.
        installModalHook({});
        window.reset();
        store.reset();
    }

    void theGridShowsNamesAndLevels()
    {
        logInAs("마스터", LevelMaster);
        openWindow();
        QAbstractItemModel *m = grid()->model();
        QStringList headers;
        // Only visible columns are compared, as the model may hold fields that the grid hides.
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid()->isColumnHidden(c))
                headers << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"성명", "권한"}));
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(window->windowTitle(), QString("사용자 관리"));
    }

    void aMasterAddsAUser()
    {
        logInAs("마스터", LevelMaster);
        openWindow({{"Park", LevelRestricted, "new1", "new1"}});
        click(*window, "btnAdd");
        // A new user starts with an empty name and the master level, and a master may change that
        // level.
        QCOMPARE(dialogs, QStringList{"/마스터/enabled"});
        QCOMPARE(storedUsers().last(), QString("Park/사용제한"));
        QVERIFY(logsIn("Park", "new1"));
        QCOMPARE(grid()->model()->rowCount(), 4);
        // The added user becomes the current row.
        QCOMPARE(grid()->currentIndex().data().toString(), QString("Park"));
    }

    void aUserSavedWithoutPasswordLogsInWithAnEmptyOne()
    {
        logInAs("마스터", LevelMaster);
        openWindow({{"Choi", LevelMaster, "", ""}});
        click(*window, "btnAdd");
        QVERIFY(logsIn("Choi", ""));
        // An empty stored password matches only an empty entry; it does not let every password in.
        QVERIFY(!logsIn("Choi", "x"));
    }

    // One empty box counts as a mismatch as well, so a password typed only once is neither saved
    // nor dropped unnoticed.
    void passwordsThatDoNotMatchKeepTheDialogOpen_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("different") << "abc"
                                   << "abd";
        QTest::newRow("second only") << ""
                                     << "abc";
        QTest::newRow("first only") << "abc"
                                    << "";
    }
    void passwordsThatDoNotMatchKeepTheDialogOpen()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        logInAs("마스터", LevelMaster);
        bool stayedOpen = false;
        // Uses its own hook instead of openWindow, because the dialog has to be looked at between
        // the refused apply and the cancel.
        installModalHook([&](QDialog &d) {
            child<QLineEdit>(d, "edtName")->setText("Park");
            QTest::keyClicks(child<QLineEdit>(d, "edtPasswd1"), first);
            QTest::keyClicks(child<QLineEdit>(d, "edtPasswd2"), second);
            click(d, "btnApply");
            stayedOpen = d.isVisible();
            // Closes the dialog that the mismatch left open, so that the click on btnAdd can
            // return.
            click(d, "btnCancel");
        });
        window = std::make_unique<TFrmUserList>();
        click(*window, "btnAdd");
        QVERIFY(stayedOpen);
        QCOMPARE(store->prompter.shown, QStringList{Mismatch});
        QCOMPARE(storedUsers().size(), 3);
    }

    void anEmptyNameIsRefused()
    {
        logInAs("마스터", LevelMaster);
        openWindow({{"", LevelMaster, "a", "a"}});
        click(*window, "btnAdd");
        QCOMPARE(store->prompter.shown, QStringList{"사용자 이름을 입력하세요."});
        QCOMPARE(storedUsers().size(), 3);
    }

    void aMasterEditsAnyUserAndItsLevel()
    {
        logInAs("마스터", LevelMaster);
        // The null name and empty passwords leave those alone; only the level changes, and Lee
        // still logs in with the old password.
        openWindow({{QString(), LevelMaster, "", ""}});
        selectUser("Lee");
        click(*window, "btnEdit");
        QCOMPARE(dialogs, QStringList{"Lee/사용제한/enabled"});
        QVERIFY(storedUsers().contains("Lee/마스터"));
        QVERIFY(logsIn("Lee", "pwLee"));
    }

    void aRestrictedUserEditsOnlyTheirOwnRecord()
    {
        // Logged in as "kim" while the record says "Kim": the user's own record is found without
        // regard to case.
        logInAs("kim", LevelRestricted);
        // The entry asks for the master level, but the level box is disabled, so the stored level
        // stays restricted.
        openWindow({{"Kimmy", LevelMaster, "mine", "mine"}});
        selectUser("Lee");
        click(*window, "btnEdit");
        // The refusal comes before a dialog opens, so the entry is not used up and is still there
        // for the second click.
        QCOMPARE(store->prompter.shown, QStringList{OwnOnly});
        QVERIFY(dialogs.isEmpty());

        selectUser("Kim");
        click(*window, "btnEdit");
        QCOMPARE(dialogs, QStringList{"Kim/사용제한/disabled"});
        QVERIFY(storedUsers().contains("Kimmy/사용제한"));
        QVERIFY(logsIn("Kimmy", "mine"));
        // Still their own record under the new name.
        QCOMPARE(state().CurrentUserName, QString("Kimmy"));
    }

    void aRestrictedUserCannotAddOrDelete()
    {
        logInAs("Kim", LevelRestricted);
        openWindow();
        click(*window, "btnAdd");
        selectUser("Kim");
        click(*window, "btnDelete");
        // One message for the add button and one for the delete button.
        QCOMPARE(store->prompter.shown, QStringList({MasterOnly, MasterOnly}));
        QVERIFY(dialogs.isEmpty());
        QCOMPARE(storedUsers().size(), 3);
    }

    void aMasterDeletesAfterTheQuestion()
    {
        logInAs("마스터", LevelMaster);
        openWindow();
        selectUser("Kim");
        // The answers are used in order: the first delete is declined and leaves three users, the
        // second goes through.
        store->prompter.answers << false << true;
        click(*window, "btnDelete");
        QCOMPARE(storedUsers().size(), 3);
        click(*window, "btnDelete");
        QCOMPARE(store->prompter.shown, QStringList({DeleteQuestion, DeleteQuestion}));
        // The default answer is No, so a stray Enter on the question deletes nobody.
        for (const ScriptedPrompter::Shown &question : store->prompter.boxes)
            QCOMPARE(question.defaultAnswer, Prompter::Answer::No);
        QCOMPARE(storedUsers(), QStringList({"마스터/마스터", "Lee/사용제한"}));
        QCOMPARE(grid()->currentIndex().data().toString(), QString("Lee"));
    }

    void theGridKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("dialogsSeen");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("open");
        QTest::newRow("Insert adds") << int(Qt::Key_Insert) << QStringList{"/마스터/enabled"} << QStringList{}
                                     << true;
        QTest::newRow("Enter edits") << int(Qt::Key_Return) << QStringList{"Lee/사용제한/enabled"} << QStringList{}
                                     << true;
        QTest::newRow("Delete asks") << int(Qt::Key_Delete) << QStringList{} << QStringList{DeleteQuestion}
                                     << true;
        QTest::newRow("Escape closes") << int(Qt::Key_Escape) << QStringList{} << QStringList{} << false;
    }
    void theGridKeys()
    {
        QFETCH(int, key);
        QFETCH(QStringList, dialogsSeen);
        QFETCH(QStringList, shown);
        QFETCH(bool, open);
        logInAs("마스터", LevelMaster);
        // The entry cancels the dialog, so the Insert and Enter rows leave the three users as they
        // were.
        openWindow({{QString(), QString(), "", "", false}});
        selectUser("Lee");
        // An answer is queued only for the row that expects a question.
        if (!shown.isEmpty())
            store->prompter.answers << false; // the question is answered No
        QTest::keyClick(grid(), Qt::Key(key));
        QCOMPARE(dialogs, dialogsSeen);
        QCOMPARE(store->prompter.shown, shown);
        QCOMPARE(window->isVisible(), open);
        QCOMPARE(storedUsers().size(), 3);
    }

    void theEntryDialogKeys()
    {
        // Opened on its own, without the users window, so the save checked at the end is the
        // dialog's own work.
        TFrmUserInput input({0, "", LevelMaster}, true);
        input.show();
        input.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&input));
        auto *name = child<QLineEdit>(input, "edtName");
        auto *level = child<QComboBox>(input, "cmbLevel");
        auto *first = child<QLineEdit>(input, "edtPasswd1");
        name->setFocus();
        name->setText("Park");
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(level->hasFocus());
        // Down moves on to the next box instead of changing the level as a combo box normally
        // would; the text checked below is still the master level.
        QTest::keyClick(level, Qt::Key_Down);
        QVERIFY(first->hasFocus());
        QCOMPARE(level->currentText(), QString("마스터"));
        QTest::keyClick(first, Qt::Key_Up);
        QVERIFY(level->hasFocus());
        QVERIFY(input.isVisible());
        // F9 applies the dialog wherever the focus is, here from the level box.
        QTest::keyClick(&input, Qt::Key_F9);
        QVERIFY(!input.isVisible());
        QCOMPARE(input.result(), int(QDialog::Accepted));
        QCOMPARE(storedUsers().last(), QString("Park/마스터"));
    }
};

QTEST_MAIN(TstUserList)
#include "tst_userlist.moc"
