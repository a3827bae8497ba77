/*
 * Decides from the first argument whether the program runs without windows, and if so carries the
 * command through to its exit code. RunCommandLine looks the name up in the command table, creates
 * the application object that command needs and passes the arguments to runCommand. That function
 * builds the parser, answers the command's own help, runs the work and maps what it throws to exit
 * code 1 or 2. An empty result from RunCommandLine means that no application object was created
 * here and the caller goes on to the windows.
 */
#include "app/CommandLine.h"

#include "app/HeadlessCommands.h"
#include "foundation/Logging.h"
#include "foundation/ProcessState.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstring>
#include <memory>

namespace kivotra {

namespace {

const QString Program = QStringLiteral("kivotra");

QString operatorText(QString message)
{
    // A message box's blank line between its parts becomes a line break.
    return message.replace(QLatin1String("\r\r"), QLatin1String("\n")).trimmed();
}

// The match is exact and case-sensitive. The pointer leads into the static table, so it stays
// valid until the program ends.
const HeadlessCommand *findCommand(const char *name)
{
    for (const HeadlessCommand &c : HeadlessCommands())
        if (std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

QString programHelp()
{
    QString text = QStringLiteral("사용법: kivotra [명령 [옵션]... [인수]...]\n"
                                  "명령 없이 실행하면 프로그램 창을 엽니다.\n\n명령:\n");
    for (const HeadlessCommand &c : HeadlessCommands())
        text += QStringLiteral("  %1\n      %2\n")
                    .arg(QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.synopsis)).trimmed(),
                         c.summary);
    text += QStringLiteral("\n옵션:\n"
                           "  -h, --help     이 도움말을 보이고 끝냅니다.\n"
                           "  -v, --version  프로그램 버전을 보이고 끝냅니다.\n\n"
                           "'kivotra 명령 --help'는 명령 하나의 옵션을 보입니다.\n"
                           "끝 상태: 0 성공, 1 작업 실패(까닭은 표준 오류에), 2 잘못된 인수.\n");
    return text;
}

int runCommand(const HeadlessCommand &command, const QStringList &arguments)
{
    QTextStream out(stdout), err(stderr);
    const QString prefix = Program + QLatin1Char(' ') + QLatin1String(command.name);
    QCommandLineParser parser;
    parser.setApplicationDescription(command.summary);
    // Makes "-from" mean "--from"; Qt's default would read it as the separate short options f, r,
    // o and m.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("이 도움말을 보이고 끝냅니다."));
    parser.addOption(help);
    command.options(parser);
    // The parser names the program by its first argument in usage lines.
    QStringList parsed = arguments;
    // QCommandLineParser skips the first element as the program name. For "kivotra export 0" the
    // list arrives as "export", "0" and is parsed as "kivotra export", "0".
    parsed[0] = prefix;
    auto usageError = [&](const QString &why) {
        err << prefix << ": " << operatorText(why) << '\n'
            << QStringLiteral("'%1 --help'로 사용법을 보세요.").arg(prefix) << '\n';
        return 2;
    };
    // parse() only reports a failure, while process() would print its own text and exit, bypassing
    // the messages and codes used here.
    if (!parser.parse(parsed))
        return usageError(parser.errorText());
    // Help is answered before the command runs, so a missing argument does not matter here, but an
    // unknown option beside --help has already ended with 2.
    if (parser.isSet(help)) {
        // The parser's usage line names the executable's path.
        out << parser.helpText().replace(QCoreApplication::arguments().constFirst(), prefix);
        return 0;
    }
    // Logging starts only once there is work to do; help and parse errors leave before it.
    StartLogFile(ProgramFolder());
    try {
        const QString result = command.run(parser);
        if (!result.isEmpty())
            out << operatorText(result) << '\n';
        return 0;
    } catch (const UsageError &e) {
        // This handler stands first so that a refused argument gives 2. The two below print their
        // message and fall through to the 1 at the end.
        return usageError(e.message());
    } catch (const OperationError &e) {
        err << prefix << ": " << operatorText(e.message()) << '\n';
    } catch (const std::exception &e) {
        err << prefix << ": " << operatorText(QString::fromUtf8(e.what())) << '\n';
    }
    return 1;
}

} // namespace

const QList<HeadlessCommand> &HeadlessCommands()
{
    static const QList<HeadlessCommand> commands = {
        {"backup", "[--to DIR]", QStringLiteral("\"자료 백업\"과 같은 백업 파일을 만들고 백업 날짜를 기록합니다."),
         BackupOptions, BackupCommand, false},
        {"verify", "ARCHIVE",
         QStringLiteral("\"자료 불러오기\"가 하는 검사를 백업 파일에 하고, 아무것도 바꾸지 않습니다."),
         VerifyOptions, VerifyCommand, false},
        {"check", "", QStringLiteral("자료 파일 전체를 검사합니다. 손상되었으면 1로 끝납니다."), CheckOptions,
         CheckCommand, false},
        {"export", "SET --from DATE --to DATE --format csv|xlsx|txt|htm|rtf --out FILE",
         QStringLiteral("분석 자료를 분석 창의 \"저장\"처럼 파일로 저장합니다."), ExportOptions, ExportCommand,
         false},
        {"print", "REPORT --from DATE --to DATE --out FILE.pdf",
         QStringLiteral("분석 자료, 금전 출납 보고서, 출퇴근 보고서, DM 라벨을 PDF 파일로 출력합니다."),
         PrintOptions, PrintCommand, true},
        {"--copy-store-to", "ALIAS",
         QStringLiteral("자료 파일을 비어 있는 서버 저장소(데이터 경로 설정의 ALIAS)로 옮깁니다."),
         CopyStoreOptions, CopyStoreCommand, false},
        {"import-legacy", "FOLDER",
         QStringLiteral("옛 프로그램의 자료 폴더를 비어 있는 새 저장소로 불러오고, 보고서를 그 옆에 씁니다."),
         ImportLegacyOptions, ImportLegacyCommand, false},
    };
    return commands;
}

std::optional<int> RunCommandLine(int argc, char *argv[])
{
    if (argc < 2)
        return std::nullopt;
    const char *first = argv[1];
    const bool help = std::strcmp(first, "-h") == 0 || std::strcmp(first, "--help") == 0;
    const bool version = std::strcmp(first, "-v") == 0 || std::strcmp(first, "--version") == 0;
    // The lookup comes before the test for a leading dash, so "--copy-store-to" counts as a
    // command while "-platform" goes on to the windows. A plain unknown word is not passed on and
    // ends with exit code 2.
    const HeadlessCommand *command = findCommand(first);
    // Any other option is Qt's own (-platform, -style ...) for the windows.
    if (!help && !version && !command && first[0] == '-')
        return std::nullopt;

    // No command opens a window. One that lays out pages needs the fonts of
    // a GUI application, which the offscreen platform gives on a machine
    // without a display; the others stay plain, and quiet under cron.
    std::unique_ptr<QCoreApplication> app;
    if (command && command->laysOutPages) {
        // Qt picks its platform plugin while the application object is being constructed, so the
        // variable has to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Kivotra"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KIVOTRA_VERSION));
    QTextStream out(stdout), err(stderr);
    if (version) {
        out << Program << " (Kivotra) " << KIVOTRA_VERSION << '\n';
        return 0;
    }
    if (help) {
        out << programHelp();
        return 0;
    }
    if (!command) {
        err << Program << ": " << QStringLiteral("알 수 없는 명령입니다: ") << QString::fromLocal8Bit(first)
            << '\n'
            << QStringLiteral("'kivotra --help'로 명령 목록을 보세요.") << '\n';
        return 2;
    }
    PrepareProgramFolder();
    // Dropping the executable's path leaves the command name as the first element, the place
    // runCommand overwrites with its prefix.
    return runCommand(*command, QCoreApplication::arguments().mid(1));
}

} // namespace kivotra
