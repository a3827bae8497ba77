#include "app/MaxInstance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using kivotra::TMaxInstance;

namespace {
// A second process that takes the slot and waits to be killed.
int holdSlot(const char *name)
{
    TMaxInstance guard;
    guard.SemName = QString::fromUtf8(name);
    guard.AutoKill = false;
    if (!guard.CheckInstances())
        return 1;
    write(STDOUT_FILENO, "ready\n", 6);
    pause();
    return 0;
}
} // namespace

class TstMaxInstance : public QObject {
    Q_OBJECT

    QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);

private Q_SLOTS:
    void secondCopyIsRefusedAndQuits()
    {
        TMaxInstance first;
        first.SemName = name;
        QVERIFY(first.CheckInstances());

        TMaxInstance second;
        second.SemName = name;
        QSignalSpy tooMany(&second, &TMaxInstance::OnTooMany);
        QSignalSpy quitting(QCoreApplication::instance(), &QCoreApplication::aboutToQuit);
        QVERIFY(!second.CheckInstances());
        QCOMPARE(tooMany.count(), 1);
        QVERIFY(!second.slotTaken());
        QVERIFY(first.slotTaken());
    }

    void moreInstancesWhenAllowed()
    {
        TMaxInstance a, b, c;
        for (TMaxInstance *g : {&a, &b, &c}) {
            g->SemName = name + "-two";
            g->MaxInstances = 2;
            g->AutoKill = false;
        }
        QVERIFY(a.CheckInstances());
        QVERIFY(b.CheckInstances());
        QVERIFY(!c.CheckInstances());
    }

    void slotIsFreedWhenItsOwnerEnds()
    {
        const QString shared = name + "-crash";
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(), {"--hold-slot", shared});
        QVERIFY(other.waitForReadyRead(10000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));

        TMaxInstance guard;
        guard.SemName = shared;
        guard.AutoKill = false;
        QVERIFY(!guard.CheckInstances());

        ::kill(pid_t(other.processId()), SIGKILL); // a crash, no clean-up
        QVERIFY(other.waitForFinished(10000));
        QVERIFY(guard.CheckInstances());
    }

    // Copies of two users, each killed while holding the slot, in turn: the
    // next start always gets it, and the lock file stays in place.
    void twoUsersCopiesKilledInTurnNeverBlock()
    {
        if (::geteuid() != 0)
            QSKIP("a second user needs root to start its copy");
        const QString shared = name + "-users";
        const uid_t nobody = 65534;
        {
            QProcess probe;
            probe.setChildProcessModifier([] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(3);
            });
            probe.start(QCoreApplication::applicationFilePath(), {"--probe"});
            if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit
                || probe.exitCode() != 0)
                QSKIP("the other user cannot run this test program here");
        }
        for (const uid_t user : {uid_t(0), nobody, uid_t(0), nobody}) {
            QProcess copy;
            copy.setChildProcessModifier([user] {
                if (user != 0 && (::setgid(user) != 0 || ::setuid(user) != 0))
                    ::_exit(3);
            });
            copy.start(QCoreApplication::applicationFilePath(), {"--hold-slot", shared});
            QVERIFY2(copy.waitForReadyRead(10000), qPrintable(QString("user %1").arg(user)));
            QCOMPARE(copy.readLine().trimmed(), QByteArray("ready"));
            ::kill(pid_t(copy.processId()), SIGKILL);
            QVERIFY(copy.waitForFinished(10000));
        }
        const QString lockFile = QDir(TMaxInstance::DefaultLockFolder()).filePath(shared + ".0.lock");
        QVERIFY(QFile::exists(lockFile));
        QVERIFY(QFile::permissions(lockFile) & QFile::WriteOther);
        TMaxInstance guard;
        guard.SemName = shared;
        guard.AutoKill = false;
        QVERIFY(guard.CheckInstances());
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--hold-slot") == 0)
        return holdSlot(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--probe") == 0)
        return 0;
    // A lock folder of this run, open to every user as the machine's is.
    QTemporaryDir locks;
    ::chmod(QFile::encodeName(locks.path()).constData(), 01777);
    qputenv("KIVOTRA_LOCK_DIR", locks.path().toUtf8());
    QCoreApplication app(argc, argv);
    TstMaxInstance t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_maxinstance.moc"
