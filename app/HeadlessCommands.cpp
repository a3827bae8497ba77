/*
 * Supplies the options and the work behind the command-line commands: one function describes the
 * arguments to the parser, and its partner reads them, does the job and returns the line to print.
 * Small helpers turn option texts into checked dates, numbers, sets and paths, and throw
 * UsageError for what they refuse. The commands that work on the shop's store check their
 * arguments first and then call openShopStore, so a mistyped argument ends before the store is
 * opened. Analysis exports and prints also hold an AnalyzeRun for as long as the rows are being
 * read.
 */
#include "app/HeadlessCommands.h"

#include "analysis/AnalyzeOutput.h"
#include "analysis/DmLabels.h"
#include "app/CommandLine.h"
#include "attendance/AttendanceReports.h"
#include "cashbook/AccountReports.h"
#include "foundation/Clock.h"
#include "foundation/ProcessState.h"
#include "legacy/LegacyImport.h"
#include "maintenance/AutomaticBackup.h"
#include "maintenance/BackupArchive.h"
#include "maintenance/CopyToServer.h"
#include "maintenance/RestoreArchive.h"
#include "maintenance/ServerStoreMaintenance.h"
#include "store/CreateDB.h"
#include "store/StoreCheck.h"
#include "store/StoreError.h"
#include "store/UpgradeTables.h"
#include "text/DateText.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>

namespace kivotra {

namespace {

// Shared by the period and output options. The backup command reuses "to" for its target folder,
// so there the value is a path and does not go through dateOption.
const QString From = QStringLiteral("from"), To = QStringLiteral("to"), Out = QStringLiteral("out");

void addPeriod(QCommandLineParser &parser)
{
    parser.addOption({From, QStringLiteral("기간의 첫날 (YYYY-MM-DD)."), QStringLiteral("DATE")});
    parser.addOption({To, QStringLiteral("기간의 끝날 (YYYY-MM-DD)."), QStringLiteral("DATE")});
}

// The one positional argument a command takes.
QString onlyArgument(const QCommandLineParser &parser, const QString &what)
{
    const QStringList given = parser.positionalArguments();
    if (given.isEmpty())
        throw UsageError(QStringLiteral("%1을(를) 주세요.").arg(what));
    // The message lists only the surplus: for "a b c" it names "b c".
    if (given.size() > 1)
        throw UsageError(QStringLiteral("인수가 너무 많습니다: %1").arg(given.mid(1).join(QLatin1Char(' '))));
    return given.first();
}

void noArguments(const QCommandLineParser &parser)
{
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(QStringLiteral("인수를 받지 않습니다: %1").arg(parser.positionalArguments().join(' ')));
}

// An option's date, checked as the windows' date boxes check theirs;
// empty when the option is not given and not required.
QString dateOption(const QCommandLineParser &parser, const QString &name, bool required)
{
    // A date that is given has to be valid even where it is not required; only a missing one may
    // come back empty.
    if (!parser.isSet(name)) {
        if (required)
            throw UsageError(QStringLiteral("--%1 날짜를 주세요.").arg(name));
        return {};
    }
    const QString text = parser.value(name).trimmed();
    if (!IsDateText(text))
        throw UsageError(QStringLiteral("--%1 %2: 날짜가 아닙니다 (YYYY-MM-DD).").arg(name, text));
    return text;
}

QString outOption(const QCommandLineParser &parser)
{
    const QString out = parser.value(Out).trimmed();
    if (out.isEmpty())
        throw UsageError(QStringLiteral("--out 파일을 주세요."));
    // A relative path is resolved against the working folder at this moment, and the absolute path
    // is what the result line shows.
    return QFileInfo(out).absoluteFilePath();
}

// A set by its number in the analysis window's list, or by its text there.
AnalyzeSet setArgument(const QString &text)
{
    bool number = false;
    const int index = text.toInt(&number);
    // A number is taken as an index and nothing else: "2" gives the set at index 2, while "99" is
    // refused without being tried as a name.
    if (number && index >= 0 && index < AnalyzeSetCount)
        return AnalyzeSet(index);
    const int named = AnalyzeSetTexts().indexOf(text.trimmed());
    if (!number && named >= 0)
        return AnalyzeSet(named);
    QStringList known;
    for (int i = 0; i < AnalyzeSetCount; ++i)
        known << QStringLiteral("%1 %2").arg(i).arg(AnalyzeSetText(AnalyzeSet(i)));
    throw UsageError(QStringLiteral("알 수 없는 분석 자료입니다: %1\r\r분석 자료: %2")
                         .arg(text, known.join(QStringLiteral(", "))));
}

// The request of an analysis run: the sets that read the period need one.
AnalyzeRequest analyzeRequest(const QCommandLineParser &parser, AnalyzeSet set)
{
    AnalyzeRequest request;
    request.set = set;
    // For a set that reads no period, both dates may be left out and then stay empty in the
    // request.
    request.start = dateOption(parser, From, UsesPeriod(set));
    request.end = dateOption(parser, To, UsesPeriod(set));
    return request;
}

// A store failure as the operator reads it: a write of another counter
// that held the store past its busy timeout is named as such (SQLite's own
// text for SQLITE_BUSY).
QString storeFailureText(const QString &message)
{
    // Any other message passes through unchanged. For a lock, SQLite's own text is kept below the
    // explanation, so the technical reason still reaches stderr.
    if (!message.contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
        return message;
    return QStringLiteral("다른 계산대에서 자료를 저장하는 중이어서 기다렸으나 끝나지 않았습니다. "
                          "잠시 후 다시 하세요.\r\r%1")
        .arg(message);
}

// The shop's store, opened and brought to the current layout as the
// program's start-up does; what start-up would show goes to stderr.
QSqlDatabase openShopStore()
{
    const StoreStart start = CreateMissingTables();
    if (!start)
        throw OperationError(storeFailureText(start.failure));
    QTextStream err(stderr);
    // These notes do not stop the command; it goes on with the store after printing them.
    for (const QString &note : {start.warning, start.damage})
        if (!note.isEmpty())
            err << QString(note).replace(QLatin1String("\r\r"), QLatin1String("\n")) << '\n';
    try {
        // Runs after the missing tables are made and uses what that step returned. A StoreError is
        // turned into an OperationError here so that a locked store gets the same wording as
        // above.
        UpgradeTables(Store(), *start);
    } catch (const StoreError &e) {
        throw OperationError(storeFailureText(e.message()));
    }
    return Store();
}

// An analysis run of this connection, its scratch table dropped at the end.
class AnalyzeRun {
public:
    // If the preparation throws, C++ does not run the destructor, so EndAnalyzeRun is called only
    // for a run that was prepared.
    AnalyzeRun(QSqlDatabase db, const AnalyzeRequest &request) : m_db(db) { PrepareAnalyzeRun(m_db, request); }
    ~AnalyzeRun()
    {
        // An exception that left a destructor would terminate the program, and it could also hide
        // the error that is already on its way to the operator.
        try {
            EndAnalyzeRun(m_db);
        } catch (const StoreError &) {
            // The table is this connection's own and goes with it.
        }
    }

private:
    // A QSqlDatabase is a handle: this copy works on the same connection as the caller's, which is
    // where the scratch table lives.
    QSqlDatabase m_db;
};

// --to DIR of a backup: an existing folder this user can write into. A
// missing one is not made: it is most likely a second disk that is not
// mounted, and the archive would land on the disk it should protect from.
QString backupFolderOption(const QString &given)
{
    const QFileInfo folder(given);
    // A path that names a plain file fails this test as well. It is reported as work not done,
    // exit code 1, not as a wrong argument.
    if (!folder.isDir())
        throw OperationError(QStringLiteral("백업 폴더가 없습니다.\r\r%1").arg(folder.absoluteFilePath()));
    // Creating a real file tests the folder itself instead of trusting its permission flags.
    // QTemporaryFile fills in the X's with a unique ending and deletes the file when the probe
    // goes out of scope.
    QTemporaryFile probe(QDir(folder.absoluteFilePath()).filePath(QStringLiteral(".kivotra-XXXXXX")));
    if (!probe.open())
        throw OperationError(QStringLiteral("백업 폴더에 쓸 수 없습니다.\r\r%1\r\r%2")
                                 .arg(folder.absoluteFilePath(), probe.errorString()));
    return folder.absoluteFilePath();
}

enum class PrintKind { Analysis, CashBook, Attendance, Labels };

// The kind tells which other field counts: account is read for CashBook and attendance for
// Attendance. The empty braces in the table below merely fill the account field of the attendance
// rows.
struct PrintChoice {
    PrintKind kind;
    AccountReportKind account = AccountReportKind::CashBook;
    AttendanceReportKind attendance = AttendanceReportKind::Daily;
};

// The order of this list is the order in which the help and the error message name the reports.
const QList<std::pair<QString, PrintChoice>> &printReports()
{
    static const QList<std::pair<QString, PrintChoice>> reports = {
        {QStringLiteral("cashbook"), {PrintKind::CashBook, AccountReportKind::CashBook}},
        {QStringLiteral("account-totals"), {PrintKind::CashBook, AccountReportKind::Totals}},
        {QStringLiteral("account-ledger"), {PrintKind::CashBook, AccountReportKind::Ledger}},
        {QStringLiteral("attendance-daily"), {PrintKind::Attendance, {}, AttendanceReportKind::Daily}},
        {QStringLiteral("attendance-personal"), {PrintKind::Attendance, {}, AttendanceReportKind::Personal}},
        {QStringLiteral("attendance-monthly"), {PrintKind::Attendance, {}, AttendanceReportKind::Monthly}},
        {QStringLiteral("labels"), {PrintKind::Labels}},
    };
    return reports;
}

PrintChoice printChoice(const QString &name)
{
    for (const auto &[key, choice] : printReports())
        if (key == name)
            return choice;
    bool number = false;
    name.toInt(&number);
    if (number || AnalyzeSetTexts().contains(name.trimmed())) {
        // Called only for its check: a number out of range throws here with the list of sets. The
        // set itself is not kept in the choice, so PrintCommand works it out from the same name
        // again.
        setArgument(name);
        return {PrintKind::Analysis};
    }
    QStringList known = {QStringLiteral("0~%1 (분석 자료)").arg(AnalyzeSetCount - 1)};
    for (const auto &entry : printReports())
        known << entry.first;
    throw UsageError(QStringLiteral("알 수 없는 보고서입니다: %1\r\r보고서: %2").arg(name, known.join(", ")));
}

int intOption(const QCommandLineParser &parser, const QString &name, int fallback, int lowest, int highest)
{
    // The fallback is returned without a range check, so callers have to pass one that fits. Both
    // limits are included: with 0 and 10, "10" is accepted while "11" and "x" are refused.
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < lowest || value > highest)
        throw UsageError(QStringLiteral("--%1 %2: %3~%4의 수를 주세요.")
                             .arg(name, parser.value(name))
                             .arg(lowest)
                             .arg(highest));
    return value;
}

} // namespace

void BackupOptions(QCommandLineParser &parser)
{
    parser.addOption(
        {To, QStringLiteral("가게의 백업 폴더 대신 이 폴더(있어야 합니다)에 저장합니다."), QStringLiteral("DIR")});
}

QString BackupCommand(const QCommandLineParser &parser)
{
    noArguments(parser);
    // The folder is tested before the store is opened, so an absent disk is reported without
    // touching the shop's data. An empty text means that the shop's own backup plan chooses the
    // place.
    const QString folder = parser.isSet(To) ? backupFolderOption(parser.value(To)) : QString();
    QSqlDatabase db = openShopStore();
    // A server store goes into the archive as its dump, as "자료 백업" takes it.
    QString archive = QDir(folder).filePath(ArchiveFileName(Clock::now()));
    if (folder.isEmpty()) {
        // Without --to, the path put together above is replaced by the planned one.
        const BackupPlan plan = PlanBackup(db);
        archive = plan.archivePath;
        // The window shows it beside the path: a BackupPath it passed over.
        if (!plan.note.isEmpty())
            QTextStream(stderr) << plan.note << '\n';
    }
    // The archive is made before the date is recorded. If this throws, the date of the previous
    // backup stays as it was.
    const int files = MakeArchive(db, state().DataPath, archive);
    try {
        RecordBackupDate(db, Clock::today());
    } catch (const StoreError &e) {
        // A backup whose date is not recorded is not done: the next one
        // would not know of it.
        QFile::remove(archive);
        throw OperationError(storeFailureText(e.message()));
    }
    return QStringLiteral("%1 개의 파일을 압축하였습니다: %2").arg(files).arg(archive);
}

void VerifyOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("ARCHIVE"), QStringLiteral("검사할 백업 파일 (.zip)."));
}

QString VerifyCommand(const QCommandLineParser &parser)
{
    // The shop's store is not opened for this, so an archive can be checked even where the store
    // itself will not open.
    const QString archive = onlyArgument(parser, QStringLiteral("백업 파일"));
    const int files = VerifyArchive(QFileInfo(archive).absoluteFilePath());
    return QStringLiteral("이상 없음: %1 (%2 개의 파일)").arg(archive).arg(files);
}

void CheckOptions(QCommandLineParser &)
{}

QString CheckCommand(const QCommandLineParser &parser)
{
    noArguments(parser);
    QSqlDatabase db = openShopStore();
    // The check below works on a file path, so a server store is turned away first. The store has
    // to be open by then, because the test asks the connection.
    RefuseOnServerStore(db);
    const QString file = StoreFile(state().DataPath);
    // A value means damage and becomes exit code 1 through the exception; no value means the check
    // found nothing.
    if (const std::optional<QString> problem = FullCheckStore(file))
        throw OperationError(DamagedStoreText(file, *problem));
    return QStringLiteral("이상 없음: %1").arg(file);
}

void ExportOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(
        QStringLiteral("SET"),
        QStringLiteral("분석 자료: 분석 창 목록의 번호(0~%1)나 이름.").arg(AnalyzeSetCount - 1));
    addPeriod(parser);
    parser.addOption({QStringLiteral("format"), QStringLiteral("파일 형식: txt, csv, htm, rtf, xlsx."),
                      QStringLiteral("FORMAT")});
    parser.addOption({Out, QStringLiteral("저장할 파일."), QStringLiteral("FILE")});
}

QString ExportCommand(const QCommandLineParser &parser)
{
    const AnalyzeSet set = setArgument(onlyArgument(parser, QStringLiteral("분석 자료")));
    const AnalyzeRequest request = analyzeRequest(parser, set);
    const QString formatName = parser.value(QStringLiteral("format")).trimmed().toLower();
    std::optional<report::ExportFormat> format;
    QStringList known;
    // The loop counts through the enum's numbers, so the formats must run from 0 without gaps and
    // end with Xlsx; one added after it would not be found. It does not stop at a match, because
    // it also gathers the names for the error message. "CSV" was lowered to "csv" before the
    // comparison.
    for (int f = 0; f <= int(report::ExportFormat::Xlsx); ++f) {
        known << report::ExportExtension(report::ExportFormat(f));
        if (known.last() == formatName)
            format = report::ExportFormat(f);
    }
    if (!format)
        throw UsageError(
            formatName.isEmpty()
                ? QStringLiteral("--format 파일 형식을 주세요: %1").arg(known.join(", "))
                : QStringLiteral("알 수 없는 파일 형식입니다: %1 (%2)").arg(formatName, known.join(", ")));
    const QString out = outOption(parser);

    QSqlDatabase db = openShopStore();
    // Has to stay alive until the export returns, since its end drops the scratch table. Locals
    // are destroyed in reverse order, so the rows declared below are released before the table
    // goes.
    const AnalyzeRun run(db, request);
    const AnalyzeQuery query = BuildAnalyzeQuery(request);
    auto rows = AnalyzeReportRows(db, query);
    report::ExportRows(out, *format, AnalyzeExportColumns(set, AnalyzeGridColumns(set)), *rows,
                       AnalyzeSetText(set));
    return QStringLiteral("저장하였습니다: %1").arg(out);
}

void PrintOptions(QCommandLineParser &parser)
{
    QStringList reports = {QStringLiteral("분석 자료 번호(0~%1)").arg(AnalyzeSetCount - 1)};
    for (const auto &entry : printReports())
        reports << entry.first;
    parser.addPositionalArgument(QStringLiteral("REPORT"), QStringLiteral("보고서: ") + reports.join(", "));
    addPeriod(parser);
    parser.addOption({Out, QStringLiteral("만들 PDF 파일."), QStringLiteral("FILE.pdf")});
    parser.addOption(
        {QStringLiteral("name"), QStringLiteral("attendance-personal: 사원의 성명."), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("set"), QStringLiteral("labels: 라벨을 뽑을 분석 자료 번호 (0~2, 기본 0)."),
                      QStringLiteral("SET")});
    parser.addOption({QStringLiteral("blanks"), QStringLiteral("labels: 첫 라벨 앞에 비워 둘 칸 수 (기본 0)."),
                      QStringLiteral("N")});
}

QString PrintCommand(const QCommandLineParser &parser)
{
    const QString name = onlyArgument(parser, QStringLiteral("보고서"));
    const PrintChoice choice = printChoice(name);
    const QString out = outOption(parser);
    // The ending is compared without regard to case, so "list.PDF" passes.
    if (!out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        throw UsageError(QStringLiteral("--out은 PDF 파일(.pdf)이어야 합니다: %1").arg(out));
    // An option of another report is a mistake in the script: it would
    // otherwise print something else than was meant.
    const QStringList takes = choice.kind == PrintKind::Labels ? QStringList{"from", "to", "set", "blanks"}
        : choice.kind == PrintKind::Attendance && choice.attendance == AttendanceReportKind::Personal
        ? QStringList{"to", "name"}
        : QStringList{"from", "to"};
    // Only the options that belong to single reports are tested here: "print cashbook --set 1" is
    // refused. A --from given to an attendance report passes this loop and is refused in its own
    // case below.
    for (const QString &option : {QStringLiteral("name"), QStringLiteral("set"), QStringLiteral("blanks")})
        if (parser.isSet(option) && !takes.contains(option))
            throw UsageError(QStringLiteral("보고서 %1은(는) --%2 옵션을 받지 않습니다.").arg(name, option));

    switch (choice.kind) {
    case PrintKind::Analysis: {
        const AnalyzeRequest request = analyzeRequest(parser, setArgument(name));
        QSqlDatabase db = openShopStore();
        const AnalyzeRun run(db, request);
        // The document is built and written within this one statement, while the run still exists;
        // the run ends at the closing brace of the case.
        report::WritePdf(AnalyzePrintDocument(db, request, BuildAnalyzeQuery(request),
                                              AnalyzeGridColumns(request.set), Clock::today()),
                         out);
        break;
    }
    case PrintKind::CashBook: {
        // Both dates are required and read before the store is opened in the next statement.
        const QString from = dateOption(parser, From, true), to = dateOption(parser, To, true);
        report::WritePdf(AccountReport(openShopStore(), choice.account, from, to), out);
        break;
    }
    case PrintKind::Attendance: {
        // Each report covers the reference day or the month back to it, as
        // the window's one date box gives it.
        if (parser.isSet(From))
            throw UsageError(QStringLiteral("출퇴근 보고서는 기준일(--to DATE) 하나만 받습니다."));
        const QString to = dateOption(parser, To, true);
        // Empty for the daily and monthly reports, because the loop above has already refused
        // --name for them.
        const QString staff = parser.value(QStringLiteral("name")).trimmed();
        if (choice.attendance == AttendanceReportKind::Personal && staff.isEmpty())
            throw UsageError(QStringLiteral("--name 사원의 성명을 주세요."));
        const auto document = AttendanceReport(openShopStore(), choice.attendance,
                                               QDate::fromString(to, QString::fromLatin1(IsoDateFormat)), staff);
        // Without a document no PDF is written and the command ends with 1, so a script can tell
        // an empty report from a printed one.
        if (!document)
            throw OperationError(NoAttendanceMessage);
        report::WritePdf(*document, out);
        break;
    }
    case PrintKind::Labels: {
        const AnalyzeSet set = setArgument(
            parser.isSet(QStringLiteral("set")) ? parser.value(QStringLiteral("set")) : QStringLiteral("0"));
        // Labels need customer rows, so a valid set that lists none is still a wrong argument here
        // and ends with 2.
        if (!ListsCustomers(set))
            throw UsageError(QStringLiteral("DM 라벨은 고객을 보이는 분석 자료(0~2)에서만 뽑습니다."));
        const int blanks = intOption(parser, QStringLiteral("blanks"), 0, 0, MaxDmLabelBlanks);
        const AnalyzeRequest request = analyzeRequest(parser, set);
        QSqlDatabase db = openShopStore();
        QSqlQuery rows = OpenAnalyzeRows(db, DmLabelQuery(request));
        // The blanks obey the same upper limit as the label window's box. The 0 stands where the
        // window passes its row count, which serves its progress bar; there is no bar to move
        // here.
        const DmLabelSheet sheet = ReadDmLabels(rows, blanks, 0);
        if (sheet.labels.isEmpty())
            throw OperationError(NoDmLabelsMessage);
        report::WritePdf(LayOutDmLabels(sheet), out);
        break;
    }
    }
    return QStringLiteral("출력하였습니다: %1").arg(out);
}

void CopyStoreOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("ALIAS"),
                                 QStringLiteral("데이터 경로 설정(aliases.ini)에 있는 서버 저장소의 이름."));
}

QString CopyStoreCommand(const QCommandLineParser &parser)
{
    // The alias is passed on as typed, and the text that comes back becomes the command's result
    // line.
    return CopyStoreToAlias(onlyArgument(parser, QStringLiteral("서버 저장소 이름")));
}

void ImportLegacyOptions(QCommandLineParser &parser)
{
    parser.addPositionalArgument(QStringLiteral("FOLDER"),
                                 QStringLiteral("옛 프로그램의 자료 폴더 (Gomast.DB 등이 있는 곳)."));
}

QString ImportLegacyCommand(const QCommandLineParser &parser)
{
    // Like the copy above, this does not go through openShopStore; the folder is handed over as
    // typed.
    return RunLegacyImport(onlyArgument(parser, QStringLiteral("옛 프로그램의 자료 폴더")));
}

} // namespace kivotra
