#include "foundation/ProcessState.h"
#include "network/LoginNetwork.h"
#include "network/NetworkAddress.h"
#include "network/OnlineUpgrade.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "support/FakeClockSetter.h"
#include "support/LocalHttpServer.h"
#include "support/LocalSntpServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"
#include "support/WidgetInput.h"
#include "users/Users.h"
#include "users/uLogin.h"
#include "widgets/WidgetModal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QString UpdateQuestion = QStringLiteral("프로그램 실행시 새로운 버전을\r\n확인하시겠습니까?");

// Opens the login dialog as start-up does and drives it while it is open.
int runLogin(const std::function<void(QDialog &)> &drive)
{
    TFrmLogIn login;
    installModalHook([&drive](QDialog &d) {
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        drive(d);
    });
    const int result = showModal(login);
    installModalHook({});
    return result;
}

// Types a user and a password and presses Enter in the password box.
void logIn(QDialog &d, const QString &user, const QString &password)
{
    auto *users = child<QComboBox>(d, "cmbUser");
    users->setFocus();
    // Hangul arrives through the input method, which key clicks cannot drive.
    users->setEditText(user);
    QTest::keyClick(users, Qt::Key_Return);
    auto *passwd = child<QLineEdit>(d, "edtPasswd");
    QVERIFY(passwd->hasFocus());
    QTest::keyClicks(passwd, password);
    QTest::keyClick(passwd, Qt::Key_Return);
}

} // namespace

class TstLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolders> folders;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<FakeClockSetter> clock;

    IniFile settings() const { return IniFile(folders->file("Kivotra.ini")); }

private Q_SLOTS:
    void init()
    {
        folders = std::make_unique<TestFolders>();
        prompter = std::make_unique<ScriptedPrompter>();
        clock = std::make_unique<FakeClockSetter>();
        QVERIFY(CreateMissingTables());
        // No time server and no update check unless a test asks for them.
        settings().writeString("TimeServer", "Host", "");
        settings().writeInteger("UPDATE", "AUTO", 0);
        state() = ProcessState{};
        state().LoggedIn = true; // as left by the session a log-off ends
    }
    void cleanup()
    {
        CloseStore();
        clock.reset();
        prompter.reset();
        folders.reset();
    }

    void aNewStoreShowsTheMasterWithItsInitialPassword()
    {
        QFile::remove(folders->file("Kivotra.ini"));
        settings().writeString("TimeServer", "Host", "");
        prompter->answers << false; // no update checks
        const int result = runLogin([](QDialog &d) {
            QVERIFY(!state().LoggedIn);
            QCOMPARE(child<QPushButton>(d, "btnLogIn")->text(), QString("로 그 인(초기암호:1234)"));
            auto *users = child<QComboBox>(d, "cmbUser");
            QCOMPARE(users->count(), 1);
            QCOMPARE(users->currentText(), QString("마스터"));
            QTest::keyClicks(child<QLineEdit>(d, "edtPasswd"), "1234");
            QTest::mouseClick(child<QPushButton>(d, "btnLogIn"), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(state().LoggedIn);
        QCOMPARE(state().CurrentUserName, QString("마스터"));
        QCOMPARE(state().CurrentUserLevel, QString("마스터"));
        // The update question is asked once, at the first login.
        QCOMPARE(prompter->shown, QStringList{UpdateQuestion});
    }

    void theInitialPasswordIsASetting()
    {
        settings().writeString("Login", "InitialPassword", "7390");
        runLogin([](QDialog &d) {
            QCOMPARE(child<QPushButton>(d, "btnLogIn")->text(), QString("로 그 인(초기암호:7390)"));
            logIn(d, "마스터", "7390");
        });
        QVERIFY(state().LoggedIn);
        // Only a new store shows it.
        runLogin([](QDialog &d) { QCOMPARE(child<QPushButton>(d, "btnLogIn")->text(), QString("로 그 인")); });
    }

    void aNameInOtherCaseLogsInAsTyped()
    {
        UserRecord kim{0, "Kim", LevelRestricted};
        SaveUser(Store(), kim, QString("pw"));
        runLogin([](QDialog &d) { logIn(d, "kIM", "pw"); });
        QVERIFY(state().LoggedIn);
        QCOMPARE(state().CurrentUserName, QString("kIM"));
        QCOMPARE(state().CurrentUserLevel, QString("사용제한"));
    }

    void failedChecksShowOnTheButton_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("passwordLeft");
        QTest::newRow("unknown user") << "Lee"
                                      << "pw"
                                      << "등록되지 않은 사용자."
                                      << "pw";
        QTest::newRow("wrong password") << "Kim"
                                        << "PW"
                                        << "비밀번호가 틀립니다."
                                        << "";
    }
    void failedChecksShowOnTheButton()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, caption);
        QFETCH(QString, passwordLeft);
        UserRecord kim{0, "Kim", LevelMaster};
        SaveUser(Store(), kim, QString("pw"));
        const int result = runLogin([&](QDialog &d) {
            logIn(d, user, password);
            QVERIFY(d.isVisible());
            QCOMPARE(child<QPushButton>(d, "btnLogIn")->text(), caption);
            QCOMPARE(child<QLineEdit>(d, "edtPasswd")->text(), passwordLeft);
            QVERIFY(!state().LoggedIn);
            // A second try with the right password goes through.
            auto *passwd = child<QLineEdit>(d, "edtPasswd");
            passwd->clear();
            logIn(d, "Kim", "pw");
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(prompter->shown.isEmpty());
    }

    void exitAndEscapeLeaveNobodyLoggedIn_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("종료") << false;
        QTest::newRow("Esc") << true;
    }
    void exitAndEscapeLeaveNobodyLoggedIn()
    {
        QFETCH(bool, escape);
        const int result = runLogin([&](QDialog &d) {
            if (escape)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                QTest::mouseClick(child<QPushButton>(d, "btnExit"), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!state().LoggedIn);
    }

    void creatingTheDialogSetsTheClock()
    {
        if (!HasNetworkAddress())
            QSKIP("this computer has no network address");
        LocalSntpServer server(-3600 * 1000);
        settings().writeString("TimeServer", "Host", "127.0.0.1");
        settings().writeInteger("TimeServer", "Port", server.port());
        TFrmLogIn login;
        QTRY_COMPARE(clock->set().size(), 1);
        const qint64 expected = QDateTime::currentDateTimeUtc().addSecs(-3600).toMSecsSinceEpoch();
        QVERIFY(qAbs(clock->set()[0].toMSecsSinceEpoch() - expected) < 1000);
    }

    void anAgreedUpdateCheckAsksTheEndpoint()
    {
        if (!HasNetworkAddress())
            QSKIP("this computer has no network address");
        LocalHttpServer server;
        const QString info = "/update/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".inf";
        server.publish(info, "Version=" + QByteArray::number(InstalledUpdateVersion) + "\n");
        settings().writeInteger("UPDATE", "AUTO", 1);
        settings().writeString("UPDATE", "HOST", server.url().toString());
        runLogin([](QDialog &d) { QTRY_VERIFY(!d.findChild<LoginNetwork *>()->isRunning()); });
        QCOMPARE(server.requested, QStringList{info});
        QVERIFY(prompter->shown.isEmpty());
    }

    // The login shows and takes its user whatever the update server or the
    // time server does: the network steps run beside the dialog under one
    // deadline, and what misses it is logged and left to the next start.
    void theLoginShowsWhateverTheNetworkDoes_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("missesDeadline");
        QTest::newRow("no answer") << "hang" << true;
        QTest::newRow("a byte every 2 s") << "trickle" << true;
        QTest::newRow("a 302 loop") << "loop" << false;
        QTest::newRow("a body without end") << "endless" << false;
        QTest::newRow("a silent time server") << "silent time" << false;
    }
    void theLoginShowsWhateverTheNetworkDoes()
    {
        QFETCH(QString, server);
        QFETCH(bool, missesDeadline);
        if (!HasNetworkAddress())
            QSKIP("this computer has no network address");
        LocalHttpServer http;
        LocalSntpServer sntp(0, LocalSntpServer::Answer::Silent);
        const QString info = "/update/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + ".inf";
        if (server == "hang")
            http.hang(info);
        else if (server == "trickle")
            http.trickle(info, 2000);
        else if (server == "loop")
            http.redirect(info, http.url(info));
        else if (server == "endless")
            http.stream(info, qint64(1) << 30);
        if (server == "silent time") {
            settings().writeString("TimeServer", "Host", "127.0.0.1");
            settings().writeInteger("TimeServer", "Port", sntp.port());
        } else {
            settings().writeInteger("UPDATE", "AUTO", 1);
            settings().writeString("UPDATE", "HOST", http.url().toString());
        }
        const QRegularExpression missed("did not finish within 5000 ms");
        if (missesDeadline)
            QTest::ignoreMessage(QtWarningMsg, missed);
        else
            QTest::failOnWarning(missed);

        QStringList events;
        const int result = runLogin([&](QDialog &d) {
            auto *network = d.findChild<LoginNetwork *>();
            QVERIFY(network);
            QCOMPARE(network->deadline().interval(), 5000);
            QVERIFY(network->deadline().isSingleShot());
            events << (network->isRunning() ? "shown, the network running" : "shown, the network done");
            if (network->isRunning())
                connect(network, &LoginNetwork::finished, &d, [&] { events << "network done"; });
            // The operator may log in at once; here the test waits for the
            // network first, to see how it ends.
            QTRY_VERIFY_WITH_TIMEOUT(!network->isRunning(), 3 * LoginNetwork::DeadlineMs);
            logIn(d, "마스터", "1234");
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(state().LoggedIn);
        if (missesDeadline)
            QCOMPARE(events, QStringList({"shown, the network running", "network done"}));
        QCOMPARE(events.last(), QString(events.size() == 1 ? "shown, the network done" : "network done"));
        QVERIFY(prompter->shown.isEmpty());
        QVERIFY(clock->set().isEmpty());
        if (server == "silent time")
            QVERIFY(sntp.requests() > 0);
        else
            QVERIFY(http.requested.contains(info));
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
