/*
 * Checks the rules behind logging in and managing users directly on the store functions, with no
 * window involved. Each test gets a new store in its own folder, with the tables made but no user
 * in them, and adds the records it needs. The login tests follow a password from SaveUser or a raw
 * insert through CheckLogin, including the switch from an old scrambled text to a hash. The tables
 * for rights, edit access and password boxes need no records at all.
 */
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/TestFolders.h"
#include "text/Cp949.h"
#include "users/PasswordHash.h"
#include "users/Users.h"
#include "users/uEncode.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {
// Handed to CheckLogin for reading old scrambled passwords. The scrambled test value is made with
// the same key, and a different key makes that login fail.
const QString Key = QStringLiteral("kvtrpass");

// Reads the column as it is stored, so a test can tell a hash from a scrambled text. A name with
// no record gives a null string.
QString storedPassword(const QString &name)
{
    QSqlQuery q = Exec(Store(), "SELECT Passwd FROM Damdang WHERE dName = ?", {name});
    return q.next() ? q.value(0).toString() : QString();
}
} // namespace

class TstUsers : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolders> folders;

private Q_SLOTS:
    void init()
    {
        folders = std::make_unique<TestFolders>();
        // The folder is made before the store is opened in it.
        QDir().mkpath(folders->file("Data"));
        CreateTablesIn(OpenStore(folders->file("Data")));
    }
    void cleanup()
    {
        // The store is closed before the folder that holds it is removed.
        CloseStore();
        folders.reset();
    }

    void theFirstMasterIsCreatedOnlyOnAnEmptyTable()
    {
        QVERIFY(EnsureFirstMaster(Store(), "4821"));
        // One user is enough to stop a second master from being made, and the return value says
        // so.
        QVERIFY(!EnsureFirstMaster(Store(), "4821"));
        const QList<UserRecord> users = ListUsers(Store());
        QCOMPARE(users.size(), 1);
        QCOMPARE(users[0].dName, QString("마스터"));
        QCOMPARE(users[0].Level, QString("마스터"));
        // Kept as a salted hash, never as the password itself.
        const QString stored = storedPassword("마스터");
        // The stored text names its own parameters: argon2id with 19456 KiB (19 MiB) of memory,
        // two passes and one lane. A change of these settings in the hashing code has to be
        // followed here.
        QVERIFY(stored.startsWith("$argon2id$v=19$m=19456,t=2,p=1$"));
        QVERIFY(!stored.contains("4821"));
        QCOMPARE(CheckLogin(Store(), "마스터", "4821", Key).check, LoginCheck::Accepted);

        // Deleting the only user makes the table empty again, so the next call creates the master
        // anew.
        DeleteUser(Store(), users[0].Num);
        QVERIFY(EnsureFirstMaster(Store(), "4821"));
    }

    // Names match in any case, passwords only exactly: "kIM" gets in with "s3cret", but "Kim" with
    // "S3cret" does not. A failed login gives an empty level, which grants no rights.
    void loginChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<LoginCheck>("check");
        QTest::addColumn<QString>("level");
        QTest::newRow("exact") << "Kim"
                               << "s3cret" << LoginCheck::Accepted << "사용제한";
        QTest::newRow("other case") << "kIM"
                                    << "s3cret" << LoginCheck::Accepted << "사용제한";
        QTest::newRow("wrong password") << "Kim"
                                        << "S3cret" << LoginCheck::WrongPassword << "";
        QTest::newRow("unknown") << "Lee"
                                 << "s3cret" << LoginCheck::UnknownUser << "";
        QTest::newRow("hangul name") << "박지민"
                                     << "" << LoginCheck::Accepted << "마스터";
        // An empty name finds no user, even though an empty password is valid for one of the
        // stored users.
        QTest::newRow("empty name") << ""
                                    << "" << LoginCheck::UnknownUser << "";
    }
    void loginChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(LoginCheck, check);
        QFETCH(QString, level);
        // Num 0 marks a record that is not stored yet.
        UserRecord kim{0, "Kim", LevelRestricted};
        SaveUser(Store(), kim, QString("s3cret"));
        UserRecord park{0, "박지민", LevelMaster};
        SaveUser(Store(), park, std::nullopt); // saved with two empty boxes

        const LoginResult result = CheckLogin(Store(), name, password, Key);
        QCOMPARE(result.check, check);
        QCOMPARE(result.level, level);
    }

    // A store brought over from an earlier installation keeps the scrambled
    // text of code page 949 bytes.
    void anOldScrambledPasswordIsAcceptedOnceAndReplaced()
    {
        // Builds the value as an old store holds it: the password's code page 949 bytes are
        // scrambled with the key and the result is turned back into text for the column.
        const QString old = fromCp949(ScramblePassword(toCp949("비밀1234"), Key.toLatin1(), true));
        Exec(Store(), "INSERT INTO Damdang (dName, Passwd, Level) VALUES ('Kim', ?, '마스터')", {old});

        QCOMPARE(CheckLogin(Store(), "Kim", "비밀1235", Key).check, LoginCheck::WrongPassword);
        // A failed attempt leaves the old text in place; only a successful login may replace it.
        QCOMPARE(storedPassword("Kim"), old);
        // The right password under another key is refused, so the key takes part in the check.
        QCOMPARE(CheckLogin(Store(), "Kim", "비밀1234", "otherkey").check, LoginCheck::WrongPassword);

        // This login matches the scrambled text and stores a hash in its place.
        QCOMPARE(CheckLogin(Store(), "kim", "비밀1234", Key).check, LoginCheck::Accepted);
        const QString now = storedPassword("Kim");
        QVERIFY(IsPasswordHash(now));
        // The same password now has to pass through the hash instead of the scrambled text.
        QCOMPARE(CheckLogin(Store(), "Kim", "비밀1234", Key).check, LoginCheck::Accepted);
        // The scrambled form itself no longer opens the account.
        Exec(Store(), "UPDATE Damdang SET Passwd = ? WHERE dName = 'Kim'", {now});
        QCOMPARE(CheckLogin(Store(), "Kim", old, Key).check, LoginCheck::WrongPassword);
    }

    // Two names that differ only in case are put in by SQL, since UserNameProblem would report the
    // second as taken. Login looks at the first record only: the second one's password is wrong,
    // and the level comes from the first.
    void theFirstUserOfANameIsTheOneChecked()
    {
        Exec(Store(), "INSERT INTO Damdang (dName, Passwd, Level) VALUES ('kim', ?, '사용제한')",
             {HashPassword("first")});
        Exec(Store(), "INSERT INTO Damdang (dName, Passwd, Level) VALUES ('KIM', ?, '마스터')",
             {HashPassword("second")});
        QCOMPARE(CheckLogin(Store(), "Kim", "second", Key).check, LoginCheck::WrongPassword);
        QCOMPARE(CheckLogin(Store(), "Kim", "first", Key).level, QString("사용제한"));
    }

    void rightsByLevel_data()
    {
        QTest::addColumn<UserFunction>("function");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("allowed");
        const std::pair<UserFunction, const char *> functions[] = {
            {UserFunction::DeleteCustomer, "customer delete"},
            {UserFunction::Analyze, "analysis"},
            {UserFunction::BasicSettings, "basic settings"},
            {UserFunction::EditPointBalance, "point balance"},
            {UserFunction::AddUser, "add user"},
            {UserFunction::DeleteUser, "delete user"},
            {UserFunction::EditAnyUser, "edit any user"},
            {UserFunction::ChangeUserLevel, "change level"},
        };
        // Each function gives three rows. The empty level stands for one the program does not
        // know, and it must grant nothing, just like the restricted level.
        for (const auto &[function, name] : functions) {
            QTest::addRow("%s, master", name) << function << "마스터" << true;
            QTest::addRow("%s, restricted", name) << function << "사용제한" << false;
            QTest::addRow("%s, unknown level", name) << function << "" << false;
        }
    }
    void rightsByLevel()
    {
        QFETCH(UserFunction, function);
        QFETCH(QString, level);
        QFETCH(bool, allowed);
        QCOMPARE(MayUse(level, function), allowed);
    }

    // A master may edit anyone in full. Others may edit only their own record, found without
    // regard to case, and may not change its level.
    void editAccess_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("user");
        QTest::addColumn<UserEditAccess>("access");
        QTest::newRow("master, other") << "마스터"
                                       << "마스터"
                                       << "Kim" << UserEditAccess::Full;
        QTest::newRow("restricted, own") << "Kim"
                                         << "사용제한"
                                         << "Kim" << UserEditAccess::OwnWithoutLevel;
        QTest::newRow("restricted, own in other case") << "kIM"
                                                       << "사용제한"
                                                       << "Kim" << UserEditAccess::OwnWithoutLevel;
        QTest::newRow("restricted, other") << "Kim"
                                           << "사용제한"
                                           << "Lee" << UserEditAccess::Refused;
    }
    void editAccess()
    {
        QFETCH(QString, current);
        QFETCH(QString, level);
        QFETCH(QString, user);
        QFETCH(UserEditAccess, access);
        QCOMPARE(EditAccess(current, level, user), access);
    }

    // Two empty boxes mean the password stays as it is, not that it becomes empty. Anything else
    // must be equal to the letter, so "abc" and "ABC" do not match.
    void passwordBoxes_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<PasswordEntry>("entry");
        QTest::newRow("both empty") << ""
                                    << "" << PasswordEntry::Keep;
        QTest::newRow("equal") << "abc"
                               << "abc" << PasswordEntry::Set;
        QTest::newRow("different") << "abc"
                                   << "abd" << PasswordEntry::Mismatch;
        QTest::newRow("second only") << ""
                                     << "abc" << PasswordEntry::Mismatch;
        QTest::newRow("first only") << "abc"
                                    << "" << PasswordEntry::Mismatch;
        QTest::newRow("case") << "abc"
                              << "ABC" << PasswordEntry::Mismatch;
    }
    void passwordBoxes()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(PasswordEntry, entry);
        QCOMPARE(ReadPasswordBoxes(first, second), entry);
    }

    void savingKeepsOrReplacesThePassword()
    {
        UserRecord kim{0, "Kim", LevelRestricted};
        SaveUser(Store(), kim, QString("one"));
        // SaveUser writes the new record's number back into the struct, so the later calls update
        // this record instead of adding another.
        QVERIFY(kim.Num > 0);
        kim.Level = LevelMaster;
        // For a stored user, no password means the old one is kept; for a new user, as in
        // loginChecks, it means an empty one.
        SaveUser(Store(), kim, std::nullopt);
        QCOMPARE(CheckLogin(Store(), "Kim", "one", Key).level, LevelMaster);
        SaveUser(Store(), kim, QString("two"));
        QCOMPARE(CheckLogin(Store(), "Kim", "one", Key).check, LoginCheck::WrongPassword);
        QCOMPARE(CheckLogin(Store(), "Kim", "two", Key).check, LoginCheck::Accepted);
    }

    void namesAreCheckedAndCut()
    {
        UserRecord kim{0, "Kim", LevelMaster};
        SaveUser(Store(), kim, std::nullopt);
        // A name made only of spaces counts as empty.
        QCOMPARE(UserNameProblem(Store(), {0, "  ", LevelMaster}), QString("사용자 이름을 입력하세요."));
        QCOMPARE(UserNameProblem(Store(), {0, "KIM", LevelMaster}),
                 QString("같은 이름의 사용자가 이미 있습니다."));
        // The record has its own number here, so its name does not clash with itself; with Num 0
        // the same name is refused.
        QCOMPARE(UserNameProblem(Store(), kim), QString());

        // Eleven Hangul syllables are 22 bytes; the name field holds 20.
        UserRecord longName{0, "가나다라마바사아자차카", LevelMaster};
        // A name that is too long is not reported as a problem; it is cut when saved.
        QCOMPARE(UserNameProblem(Store(), longName), QString());
        SaveUser(Store(), longName, std::nullopt);
        // At two bytes a syllable, ten syllables fill the 20 bytes, so the eleventh is dropped.
        QCOMPARE(ListUsers(Store()).last().dName, QString("가나다라마바사아자차"));
        // Twelve syllables, cut to the same first ten, clash with the name just saved. The
        // comparison therefore has to use the cut name, or two equal names could be stored.
        QCOMPARE(UserNameProblem(Store(), {0, "가나다라마바사아자차카타", LevelMaster}),
                 QString("같은 이름의 사용자가 이미 있습니다."));
    }
};

QTEST_GUILESS_MAIN(TstUsers)
#include "tst_users.moc"
