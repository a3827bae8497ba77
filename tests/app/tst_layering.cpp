#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The rules of the layout, so that they hold by themselves: logic files are
// built into kivotra_core, which needs no widget module; a logic file includes
// no window code and asks no question; a folder never includes a folder above
// it.

namespace {

// Lowest first. A folder may include its own files and those of the folders
// before it. The program's main window stands last: it opens the windows of
// every subsystem and owns the devices.
const QStringList FolderOrder = {
    "foundation", "text",     "settings",   "store",       "network",   "widgets", "users",
    "report",     "calendar", "postal",     "photos",      "customers", "sales",   "devices",
    "sms",        "cashbook", "attendance", "maintenance", "analysis",  "legacy",  "app",
};

// The program's entry point is built into the executable, not a library.
const QString EntryPoint = QStringLiteral("app/main.cpp");

const QString Source = QStringLiteral(KIVOTRA_SOURCE_DIR);

QStringList lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n');
}

// The files of a library, relative to the source folder.
QSet<QString> librarySources(const QString &list)
{
    QSet<QString> out;
    const QDir source(Source);
    for (const QString &line : lines(QStringLiteral(KIVOTRA_LAYOUT_DIR "/") + list)) {
        const QString path = line.trimmed();
        if (!path.isEmpty() && path.startsWith(Source + '/'))
            out.insert(source.relativeFilePath(path));
    }
    return out;
}

QSet<QString> headerNames(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files);
    return {names.begin(), names.end()};
}

QStringList includesOf(const QString &file)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"));
    QStringList out;
    for (const QString &line : lines(Source + '/' + file))
        if (const QRegularExpressionMatch m = include.match(line); m.hasMatch())
            out << m.captured(1);
    return out;
}

// The C++ files of the subsystem folders, relative to the source folder.
QStringList subsystemFiles()
{
    QStringList out;
    for (const QString &folder : FolderOrder) {
        QDirIterator it(Source + '/' + folder, {"*.h", "*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = QDir(Source).relativeFilePath(it.next());
            // The Kannel provider library is a shared object of its own, loaded
            // at run time through the SMS binding like any provider's.
            if (!file.startsWith("sms/kannel/") && file != EntryPoint)
                out << file;
        }
    }
    out.sort();
    return out;
}

QString folderOf(const QString &path)
{
    return path.section('/', 0, 0);
}

} // namespace

class TstLayering : public QObject {
    Q_OBJECT

    QSet<QString> core, ui;

private Q_SLOTS:
    void initTestCase()
    {
        core = librarySources("core-sources.txt");
        ui = librarySources("ui-sources.txt");
        QVERIFY(core.contains("store/Transaction.cpp"));
        QVERIFY(ui.contains("app/uMain.cpp"));
    }

    void theCoreLinksNoWidgetModule()
    {
        const QStringList links = lines(KIVOTRA_LAYOUT_DIR "/core-links.txt");
        QVERIFY(links.contains("Qt6::Core"));
        for (const QString module : {"Qt6::Widgets", "Qt6::PrintSupport"})
            QVERIFY2(!links.contains(module), qPrintable("kivotra_core links " + module));
    }

    void everyFileIsBuiltIntoOneLibrary()
    {
        QStringList stray;
        for (const QString &file : subsystemFiles())
            if (core.contains(file) == ui.contains(file))
                stray << file;
        QVERIFY2(stray.isEmpty(), qPrintable("in neither or both libraries: " + stray.join(", ")));
    }

    void logicFilesIncludeNoWindowCode()
    {
        const QSet<QString> widgets = headerNames(QT_WIDGETS_HEADERS) + headerNames(QT_PRINTSUPPORT_HEADERS);
        QStringList broken;
        for (const QString &file : core) {
            for (const QString &included : includesOf(file)) {
                const QString name = included.section('/', -1);
                const bool qtWidget = (!included.contains('/') || included.startsWith("QtWidgets/")
                                       || included.startsWith("QtPrintSupport/"))
                    && widgets.contains(name);
                if (qtWidget || ui.contains(included) || name.startsWith("ui_"))
                    broken << file + " includes " + included;
            }
        }
        broken.sort();
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join("\n")));
    }

    void logicFilesDoNotAsk()
    {
        static const QRegularExpression call(QStringLiteral("\\bprompt\\s*\\(\\s*\\)"));
        QStringList asking;
        for (const QString &file : core) {
            if (file.startsWith("foundation/Prompter.")) // the service itself
                continue;
            const QString text = lines(Source + '/' + file).join('\n');
            const bool asks = text.contains(call);
            if (asks)
                asking << file + " calls prompt()";
        }
        asking.sort();
        QVERIFY2(asking.isEmpty(), qPrintable(asking.join("\n")));
    }

    void noFolderIncludesAHigherOne()
    {
        QStringList broken;
        for (const QString &file : subsystemFiles()) {
            const qsizetype rank = FolderOrder.indexOf(folderOf(file));
            for (const QString &included : includesOf(file)) {
                const qsizetype other = FolderOrder.indexOf(folderOf(included));
                if (included.contains('/') && other > rank)
                    broken << file + " includes " + included;
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join("\n")));
    }
};

QTEST_GUILESS_MAIN(TstLayering)
#include "tst_layering.moc"
