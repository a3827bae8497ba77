/*
 * Starts the program twice as separate processes and watches them from outside. The first must
 * create its store and stay up; the second, started meanwhile, must end by itself with code 0.
 * Settings written before the first start are what that process reads.
 */
#include "settings/IniFile.h"
#include "store/UpgradeTables.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// The real program, started as a shop owner starts it.
class TstStartUp : public QObject {
    Q_OBJECT

    static void start(QProcess &p)
    {
        p.setProgram(QStringLiteral(KIVOTRA_EXECUTABLE));
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start();
        QVERIFY(p.waitForStarted());
    }

private Q_SLOTS:
    void firstStartPreparesTheStoreAndASecondCopyEnds()
    {
        TestFolders folders;
        // The login dialog must not set this machine's clock from a time server.
        IniFile(folders.file("Kivotra.ini")).writeString("TimeServer", "Host", "");
        QProcess first;
        start(first);
        const QString store = folders.file("Data/Kivotra.db");
        // The file's existence is not enough: the recorded version must reach CurrentLayoutVersion
        // too, and a missing key reads as 1.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(store)
                                     && IniFile(folders.file("Kivotra.ini")).readInteger("VerInfo", "Ver", 1)
                                         == CurrentLayoutVersion,
                                 20000);
        // Half a second more shows that the first copy stays up after preparing the store.
        QTest::qWait(500);
        QCOMPARE(first.state(), QProcess::Running);

        QProcess second;
        start(second);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        first.terminate();
        QVERIFY(first.waitForFinished(20000));
    }
};

QTEST_GUILESS_MAIN(TstStartUp)
#include "tst_startup.moc"
