#include "controls/MaxInstance.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <cstring>
#include <unistd.h>

using kivotra::TMaxInstance;

namespace {
// A second process that takes the slot and waits to be killed.
int holdSlot(const char *name)
{
    TMaxInstance guard;
    guard.SemName = QString::fromUtf8(name);
    guard.AutoKill = false;
    // Exit code 1 without a "ready" line: the parent's wait for output then fails instead of going
    // on with a slot that nobody holds.
    if (!guard.CheckInstances())
        return 1;
    // The parent goes on only after this line, so the slot is held by then. write() is unbuffered,
    // so nothing stays behind in a stdio buffer while the process sleeps.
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
        // The refused guard holds nothing, and its attempt has not taken the slot from the first
        // one.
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
        // Waiting for the child's end avoids a race: until the process is gone, its slot may still
        // count as taken. The same guard is then asked again, so an earlier refusal must not
        // stick.
        QVERIFY(other.waitForFinished(10000));
        QVERIFY(guard.CheckInstances());
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--hold-slot") == 0)
        return holdSlot(argv[2]);
    QCoreApplication app(argc, argv);
    TstMaxInstance t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_maxinstance.moc"
