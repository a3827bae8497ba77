#include "foundation/ProcessState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace kivotra;

namespace {
const char PrintFolders[] = "--print-folders";
}

// Where the program looks for the shop's folder and its own files, with its
// executable laid out as the package installs it and as a build tree has it.
// This test program is the executable: copied into each layout, it prints
// what it finds.
class TstProgramFolders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folders_data()
    {
        QTest::addColumn<QString>("executable");  // within the root
        QTest::addColumn<QStringList>("folders"); // made within the root
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("program"); // expected, "@" for the root
        QTest::addColumn<QString>("library");

        const QStringList installed = {"usr/lib/kivotra"};
        QTest::newRow("installed: the user's data folder")
            << "usr/bin/kivotra" << installed << QStringList{"HOME=@/home"} << "@/home/.local/share/Kivotra"
            << "@/usr/lib/kivotra";
        QTest::newRow("installed, with XDG_DATA_HOME")
            << "usr/bin/kivotra" << installed << QStringList{"HOME=@/home", "XDG_DATA_HOME=@/data"}
            << "@/data/Kivotra"
            << "@/usr/lib/kivotra";
        QTest::newRow("installed, with KIVOTRA_HOME")
            << "usr/bin/kivotra" << installed << QStringList{"HOME=@/home", "KIVOTRA_HOME=@/shop"} << "@/shop"
            << "@/usr/lib/kivotra";
        QTest::newRow("a build tree: beside the executable")
            << "build/app/kivotra" << QStringList() << QStringList{"HOME=@/home"} << "@/build/app"
            << "@/build/app";
        QTest::newRow("a bin folder without the program's files")
            << "opt/bin/kivotra" << QStringList() << QStringList{"HOME=@/home"} << "@/opt/bin"
            << "@/opt/bin";
    }

    void folders()
    {
        QFETCH(QString, executable);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, environment);
        QFETCH(QString, program);
        QFETCH(QString, library);
        QTemporaryDir root;
        const QString rootPath = QDir(root.path()).canonicalPath();
        const QString target = QDir(rootPath).filePath(executable);
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        for (const QString &f : folders)
            QVERIFY(QDir().mkpath(QDir(rootPath).filePath(f)));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), target));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QProcessEnvironment env;
        env.insert("PATH", "/usr/bin:/bin");
        for (const QString &e : environment)
            env.insert(e.section('=', 0, 0), e.section('=', 1).replace('@', rootPath));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(target, {PrintFolders});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, QStringList({program.replace('@', rootPath), library.replace('@', rootPath)}));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], PrintFolders) == 0) {
        QTextStream(stdout) << ProgramFolder() << '\n' << ProgramLibraryFolder() << '\n';
        return 0;
    }
    TstProgramFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programfolders.moc"
