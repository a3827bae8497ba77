/*
 * Runs the built program as a child process against a store created afresh for each test, then
 * checks its exit code, its two output streams, the files it leaves and the backup date recorded
 * in the store. The test process seeds the store through its own connection, the child opens the
 * same store, and the test reads the result back through its connection again. Exit code 0 stands
 * for success, 1 for a command that fails on what it finds, and 2 for arguments it refuses. The
 * data-driven tests share one pattern: a row names the arguments and the expected traces, and one
 * body runs and checks them.
 */
#include "attendance/Attendance.h"
#include "foundation/Clock.h"
#include "maintenance/AutomaticBackup.h"
#include "settings/IniFile.h"
#include "store/CreateDB.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "support/AnalyzeShop.h"
#include "support/ExportReadBack.h"
#include "support/PdfText.h"
#include "support/StaffMembers.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "text/DateText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <memory>
#include <unistd.h>
#include <zip.h>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// The default code of -1 marks a run that gave no exit code. No test expects -1, so a hang or a
// crash fails at the first comparison of the code.
struct Outcome {
    int code = -1;
    QString out, err;
};

// The real program, as a shop's script runs it, on the test's program folder.
Outcome run(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(KIVOTRA_EXECUTABLE), arguments);
    // A run gets 60 seconds. After a timeout the early return destroys the QProcess, which kills
    // the child, so a stuck command does not outlive its test.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    // The two channels are kept apart because tests check that a failing command leaves stdout
    // empty. Both are decoded as UTF-8, which the Korean messages need to match.
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Gives bare file names, so callers join them to the folder again. A folder that does not exist
// gives an empty list, so "no archive was made" can be checked without creating the folder first.
QStringList archivesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files);
}

// Builds a zip with freely chosen entry names, for archives the program itself would not make. A
// failed check in here leaves only this helper; the calling test carries on, already marked as
// failed.
void writeZip(const QString &path, const QList<std::pair<const char *, QByteArray>> &entries)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(za);
    for (const auto &[name, bytes] : entries) {
        // The last argument, 0, leaves the buffer owned by the caller. libzip does not copy the
        // bytes, so the entries must stay alive until zip_close has read them.
        zip_source_t *src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        QVERIFY(zip_file_add(za, name, src, ZIP_FL_OVERWRITE) >= 0);
    }
    // The archive is written to disk here, not in zip_file_add, so this result is the one that
    // tells whether the file exists.
    QCOMPARE(zip_close(za), 0);
}

} // namespace

// The headless commands on a real store, through the real program.
class TstCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> m_store;
    QString m_out; // where the files the commands write go

    QString backupFolder() const { return m_store->folders.file(QStringLiteral("Backup")); }
    // Read from the store at each call, so it shows what the child process recorded and not a
    // value remembered by the test.
    QString backupDate() const { return scalar(QStringLiteral("SELECT BackupDate FROM Setup")).toString(); }

private Q_SLOTS:
    // Runs before each test and before each data row, so no row sees files or records left by
    // another.
    void init()
    {
        m_store = std::make_unique<TestStore>();
        // A fixed old date, so that a backup recorded by a command shows up as a change from
        // 2008-01-01.
        RecordBackupDate(Store(), QDate(2008, 1, 1));
        FillAnalyzeShop();
        // One working day, 09:00 to 18:00 on 2008-01-15, is the attendance this fixture adds. The
        // daily report finds this member on that date and nothing on 2008-01-16.
        const qint64 staff = AddStaff(QStringLiteral("홍길동"));
        CheckIn(Store(), staff, at(QStringLiteral("2008-01-15 09:00:00")));
        CheckOut(Store(), staff, at(QStringLiteral("2008-01-15 18:00:00")));
        m_out = m_store->folders.file(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(m_out));
    }
    void cleanup() { m_store.reset(); }

    // Each row: the arguments, the exit code, a text its stdout or stderr
    // must hold, and the file a success writes (a failure must leave none).
    void commands_data()
    {
        // The column order is the order in which each row below streams its values, and the types
        // must match. Paths in the arguments are bare names here; commands() places them in the
        // output folder.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("writes");
        QTest::addColumn<QStringList>("holds"); // texts the written file holds
        QTest::addColumn<QStringList>("lacks"); // and texts it must not

        // Both ends of the period count: the CSV row expects 2008-01-15 and 2008-03-10 in the file
        // and refuses the neighbouring days 2008-01-14 and 2008-03-11.
        const QString period[] = {"--from", "2008-01-15", "--to", "2008-03-10"};
        const QStringList sales = {"export", "2", period[0], period[1], period[2], period[3]};

        QTest::newRow("version") << QStringList{"--version"} << 0 << "kivotra (Kivotra) " KIVOTRA_VERSION
                                 << QString() << QStringList() << QStringList();
        QTest::newRow("help lists every command")
            << QStringList{"--help"} << 0 << "--copy-store-to" << QString() << QStringList() << QStringList();
        QTest::newRow("command help") << QStringList{"export", "--help"} << 0 << "kivotra export [options] SET"
                                      << QString() << QStringList() << QStringList();
        QTest::newRow("unknown command") << QStringList{"frob"} << 2 << "알 수 없는 명령입니다: frob" << QString()
                                         << QStringList() << QStringList();
        QTest::newRow("unknown option")
            << QStringList{"check", "--frob"} << 2 << "frob" << QString() << QStringList() << QStringList();

        QTest::newRow("export sales as csv")
            << (sales + QStringList{"--format", "csv", "--out", "sales.csv"}) << 0 << "저장하였습니다"
            << "sales.csv" << QStringList{"이영희", "2008-01-15", "2008-03-10", "4,000"}
            << QStringList{"2008-01-14", "2008-03-11"};
        // The workbook row leaves its text lists empty because commands() does not extract text
        // from an xlsx; it checks instead that the first sheet has content.
        QTest::newRow("export daily totals as a workbook")
            << QStringList{"export",  "3",        period[0], period[1], period[2],
                           period[3], "--format", "xlsx",    "--out",   "daily.xlsx"}
            << 0 << "저장하였습니다"
            << "daily.xlsx" << QStringList() << QStringList();
        // A set can be chosen by its title as well as by its number, so the argument may hold
        // spaces and Korean text.
        QTest::newRow("export customers by the set's name")
            << QStringList{"export", "고객 등록 현황", "--format", "htm", "--out", "customers.htm"} << 0
            << "저장하였습니다"
            << "customers.htm" << QStringList{"박민수", "최지영"} << QStringList();
        // Refused for its arguments, hence code 2. The file name is still given, so that
        // commands() can check that nothing was written under it.
        QTest::newRow("export unknown set") << QStringList{"export", "7", "--format", "csv", "--out", "x.csv"} << 2
                                            << "알 수 없는 분석 자료입니다: 7"
                                            << "x.csv" << QStringList() << QStringList();
        QTest::newRow("export unknown format")
            << (sales + QStringList{"--format", "pdf", "--out", "x.pdf"}) << 2 << "알 수 없는 파일 형식입니다: pdf"
            << "x.pdf" << QStringList() << QStringList();
        // Well formed but not in the calendar: February 2008 ends on the 29th. The message must
        // repeat the option and the value, so the caller can tell which date was wrong.
        QTest::newRow("export date that is not a date")
            << QStringList{"export",     "2",        "--from", "2008-02-30", "--to",
                           "2008-03-10", "--format", "csv",    "--out",      "x.csv"}
            << 2 << "--from 2008-02-30: 날짜가 아닙니다"
            << "x.csv" << QStringList() << QStringList();
        QTest::newRow("export period missing")
            << QStringList{"export", "2", "--format", "csv", "--out", "x.csv"} << 2 << "--from 날짜를 주세요"
            << "x.csv" << QStringList() << QStringList();
        // The arguments are valid and the failure comes from the disk, hence code 1 and not 2. The
        // command must not create the folder on its own.
        QTest::newRow("export into a missing folder")
            << (sales + QStringList{"--format", "csv", "--out", "missing/x.csv"}) << 1
            << "파일을 저장할 수 없습니다"
            << "missing/x.csv" << QStringList() << QStringList();

        QTest::newRow("print a set") << QStringList{"print",   "2",       period[0], period[1],
                                                    period[2], period[3], "--out",   "sales.pdf"}
                                     << 0 << "출력하였습니다"
                                     << "sales.pdf"
                                     << QStringList{"기간 거래 현황[2008-01-15~2008-03-10]", "이영희"}
                                     << QStringList{"2008-01-14"};
        QTest::newRow("print the cash book")
            << QStringList{"print", "cashbook", period[0], period[1], period[2], period[3], "--out", "cash.pdf"}
            << 0 << "출력하였습니다"
            << "cash.pdf" << QStringList{"현금 출납부"} << QStringList();
        // Attendance reports take a single reference date through --to and no --from, unlike the
        // sets and the cash book.
        QTest::newRow("print the daily attendance")
            << QStringList{"print", "attendance-daily", "--to", "2008-01-15", "--out", "day.pdf"} << 0
            << "출력하였습니다"
            << "day.pdf" << QStringList{"홍길동"} << QStringList();
        QTest::newRow("print one member's month")
            << QStringList{"print", "attendance-personal", "--to", "2008-02-01", "--name", "홍길동",
                           "--out", "person.pdf"}
            << 0 << "출력하였습니다"
            << "person.pdf" << QStringList{"홍길동"} << QStringList();
        // The customer listed under "lacks" does appear in the customer export above, so this row
        // shows that labels are a selection and not the whole list.
        QTest::newRow("print DM labels of those who allow mail")
            << QStringList{"print", "labels", "--out", "labels.pdf"} << 0 << "출력하였습니다"
            << "labels.pdf" << QStringList{"김철수 주소", "123-456"} << QStringList{"박민수"};
        // A valid request with nothing to print is a failure with code 1, and no empty PDF is left
        // behind.
        QTest::newRow("print attendance of a day without any")
            << QStringList{"print", "attendance-daily", "--to", "2008-01-16", "--out", "none.pdf"} << 1
            << "정보가 없습니다."
            << "none.pdf" << QStringList() << QStringList();
        QTest::newRow("print attendance with a period")
            << QStringList{"print", "attendance-monthly", period[0], period[1], period[2], period[3], "--out",
                           "m.pdf"}
            << 2 << "기준일(--to DATE) 하나만"
            << "m.pdf" << QStringList() << QStringList();
        QTest::newRow("print a member's month without the name")
            << QStringList{"print", "attendance-personal", "--to", "2008-02-01", "--out", "p.pdf"} << 2 << "--name"
            << "p.pdf" << QStringList() << QStringList();
        QTest::newRow("print unknown report")
            << QStringList{"print", "ledger", "--out", "l.pdf"} << 2 << "알 수 없는 보고서입니다: ledger"
            << "l.pdf" << QStringList() << QStringList();
        QTest::newRow("print into a file that is not a PDF")
            << QStringList{"print", "0", "--out", "list.txt"} << 2 << "PDF 파일(.pdf)"
            << "list.txt" << QStringList() << QStringList();
        // The option is a real one, used by the personal attendance report. It must be refused
        // here and not silently ignored, or a script would believe that its filter worked.
        QTest::newRow("print with another report's option")
            << QStringList{"print",   "cashbook", period[0], period[1], period[2],
                           period[3], "--name",   "홍길동",  "--out",   "c.pdf"}
            << 2 << "--name 옵션을 받지 않습니다"
            << "c.pdf" << QStringList() << QStringList();
        // Set 3 is the daily totals exported above, which cannot serve as a source of labels. The
        // refusal comes with code 2, although the set number and the period are valid in
        // themselves.
        QTest::newRow("print labels of a totals set")
            << QStringList{"print",   "labels",  "--set",   "3",     period[0],
                           period[1], period[2], period[3], "--out", "t.pdf"}
            << 2 << "DM 라벨은"
            << "t.pdf" << QStringList() << QStringList();

        QTest::newRow("copy to a server without its alias")
            << QStringList{"--copy-store-to"} << 2 << "서버 저장소 이름을(를) 주세요" << QString() << QStringList()
            << QStringList();
        // The alias is present, so the arguments pass, but it names no known server: code 1, where
        // the row above, without an alias, gives 2.
        QTest::newRow("copy to a server the registry lacks")
            << QStringList{"--copy-store-to", "Server"} << 1 << "서버 저장소 \"Server\"" << QString()
            << QStringList() << QStringList();
    }

    void commands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, says);
        QFETCH(QString, writes);
        QFETCH(QStringList, holds);
        QFETCH(QStringList, lacks);
        // Turns the name after --out into a path in this test's output folder, as "sales.csv"
        // becomes "<out>/sales.csv". The comparison with the last element keeps the step to the
        // next one inside the list.
        for (QString &a : arguments)
            if (a == QLatin1String("--out") && &a != &arguments.last())
                (&a)[1] = QDir(m_out).filePath((&a)[1]);
        const QString date = backupDate();

        const Outcome result = run(arguments);
        QCOMPARE(result.code, code);
        // Both streams are searched, since a success speaks on stdout and a failure on stderr; the
        // checks below settle which of the two was used.
        QVERIFY2((result.out + result.err).contains(says), qPrintable(result.out + result.err));
        // A command that fails says why on stderr and nothing on stdout;
        // one that works and draws no page says nothing there, so cron
        // mails nothing.
        if (code != 0)
            QVERIFY(result.out.isEmpty());
        else if (arguments.first() != QLatin1String("print"))
            QCOMPARE(result.err, QString());
        // None of the commands in this table is a backup, so the recorded date must stay and no
        // archive may appear, whether the command worked or failed.
        QCOMPARE(backupDate(), date);
        QVERIFY(archivesIn(backupFolder()).isEmpty());
        if (writes.isEmpty())
            return;
        const QString file = QDir(m_out).filePath(writes);
        // Checks both directions at once: code 0 requires the file, and any other code requires
        // that it does not exist.
        QCOMPARE(QFileInfo::exists(file), code == 0);
        if (code != 0)
            return;
        QString text;
        // Joining the pages and collapsing runs of white space to one space lets an expected
        // phrase match even where the PDF text breaks across lines.
        if (file.endsWith(QLatin1String(".pdf")))
            text = PdfPagesText(file).join('\n').simplified();
        else if (file.endsWith(QLatin1String(".xlsx")))
            QVERIFY(!zipEntry(file, "xl/worksheets/sheet1.xml").isEmpty());
        else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            text = QString::fromUtf8(f.readAll());
        }
        for (const QString &t : holds)
            QVERIFY2(text.contains(t), qPrintable(t + QLatin1String(" missing in ") + text));
        for (const QString &t : lacks)
            QVERIFY2(!text.contains(t), qPrintable(t));
    }

    // Covers the default target: without --to the archive goes to the Backup folder, its name is
    // printed, and the backup date moves to today. The archive just made is then the input of
    // verify.
    void backupThenVerify()
    {
        const Outcome backup = run({"backup"});
        QCOMPARE(backup.code, 0);
        const QStringList archives = archivesIn(backupFolder());
        QCOMPARE(archives.size(), 1);
        QVERIFY(backup.out.contains(archives.first()));
        QCOMPARE(backupDate(), FormatIsoDate(Clock::today()));

        const QString archive = QDir(backupFolder()).filePath(archives.first());
        const Outcome verify = run({"verify", archive});
        QCOMPARE(verify.code, 0);
        QVERIFY2(verify.out.contains(QStringLiteral("이상 없음")), qPrintable(verify.out + verify.err));
        // The check unpacks nowhere near the shop's data folder.
        QCOMPARE(QDir(m_store->folders.file("Data")).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // A backup may fail in different ways, and the message must tell a folder that does not exist
    // from one that cannot be written.
    void backupInto_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        QTest::newRow("a second disk") << "second" << 0 << "1 개의 파일을 압축하였습니다";
        QTest::newRow("a folder that is missing") << "unmounted/disk" << 1 << "백업 폴더가 없습니다";
        QTest::newRow("a file, not a folder") << "plain-file" << 1 << "백업 폴더가 없습니다";
        // Root writes anywhere a mode allows nothing; /proc takes no file from anyone.
        QTest::newRow("a folder that cannot be written")
            << (geteuid() == 0 ? "/proc" : "read-only") << 1 << "백업 폴더에 쓸 수 없습니다";
    }

    void backupInto()
    {
        QFETCH(QString, folder);
        QFETCH(int, code);
        QFETCH(QString, says);
        // filePath returns an absolute path unchanged, so "/proc" stays as it is while the other
        // rows land in the output folder.
        const QString dir = QDir(m_out).filePath(folder);
        QVERIFY(QDir().mkpath(QDir(m_out).filePath("second")));
        QVERIFY(QDir().mkpath(QDir(m_out).filePath("read-only")));
        // Owner may read and enter but not write, so the folder passes as existing and the failure
        // comes from writing to it.
        QVERIFY(QFile::setPermissions(QDir(m_out).filePath("read-only"), QFile::ReadOwner | QFile::ExeOwner));
        QFile plain(QDir(m_out).filePath("plain-file"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString date = backupDate();

        const Outcome result = run({"backup", "--to", dir});
        // Write permission is given back before the first check that could end the test early.
        QFile::setPermissions(QDir(m_out).filePath("read-only"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(result.code, code);
        QVERIFY2((result.out + result.err).contains(says), qPrintable(result.out + result.err));
        // With --to, the archive goes only to the folder named; the default Backup folder stays
        // empty even on success.
        QVERIFY(archivesIn(backupFolder()).isEmpty());
        QCOMPARE(archivesIn(dir).size(), code == 0 ? 1 : 0);
        // The date must change exactly when the backup worked. A failed backup that recorded a
        // date would put off the next automatic one.
        QCOMPARE(backupDate() == date, code != 0);
    }

    void verifyRefuses_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("damaged in transit") << "damaged"
                                            << "손상";
        QTest::newRow("not an archive") << "text"
                                        << "백업 파일을 열 수 없습니다";
        QTest::newRow("another program's archive") << "foreign"
                                                   << "이 프로그램의 백업 파일이 아닙니다";
        QTest::newRow("an entry that climbs out") << "climbing"
                                                  << "허용되지 않는 이름";
    }

    // Each kind builds a different archive under the same name, and verify must refuse each with
    // code 1, its own reason on stderr and nothing on stdout.
    void verifyRefuses()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        const QString archive = QDir(m_out).filePath(QStringLiteral("archive.zip"));
        if (kind == QLatin1String("damaged")) {
            // Starts from an archive the program made, so the altered bytes are the only thing
            // wrong with it.
            QCOMPARE(run({"backup", "--to", m_out}).code, 0);
            const QString made = QDir(m_out).filePath(archivesIn(m_out).first());
            QVERIFY(QFile::rename(made, archive));
            // A run of bytes in the middle of the store's compressed data.
            QFile f(archive);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Inverting 64 bytes in place keeps the file length, so the zip directory at the end
            // still points to the right offsets and the archive opens. The damage shows only when
            // the entry's data is read.
            const qint64 middle = f.size() / 2;
            f.seek(middle);
            QByteArray bytes = f.read(64);
            for (char &c : bytes)
                c = char(~c);
            // Reading moved the position 64 bytes on, so it is set back before writing. The file
            // closes at the end of this block, which puts the bytes on disk before verify runs.
            f.seek(middle);
            f.write(bytes);
        } else if (kind == QLatin1String("text")) {
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a zip\n");
        } else if (kind == QLatin1String("foreign")) {
            writeZip(archive, {{"readme.txt", "hello"}});
        } else {
            // The store's entry is present here, so the refusal must come from the "../" in the
            // second name and not from an archive without a store.
            writeZip(archive, {{"Kivotra.db", "x"}, {"../Kivotra.ini", "[A]"}});
        }
        const Outcome result = run({"verify", archive});
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains(says), qPrintable(result.err));
        QVERIFY(result.out.isEmpty());
    }

    // The full check finds what the quick check at start-up cannot: an
    // index that no longer matches its table.
    void checkFindsDamage()
    {
        // A first run on the undamaged store proves that the later failure comes from the change
        // made below.
        QCOMPARE(run({"check"}).code, 0);
        QSqlQuery q(Store());
        QVERIFY(q.exec("CREATE INDEX tst_by_name ON Gomast(gName)"));
        QVERIFY(q.exec("PRAGMA writable_schema=ON"));
        // Only the index's stored definition changes, to another column. Its entries still hold
        // gName values, so they disagree with the table once a new connection reads the
        // definition.
        QVERIFY(q.exec("UPDATE sqlite_master SET sql = 'CREATE INDEX tst_by_name ON Gomast(Juso1)' "
                       "WHERE name = 'tst_by_name'"));
        QVERIFY(q.exec("PRAGMA writable_schema=OFF"));
        // The statement is finished and the test's connection closed, so the child works from the
        // file alone and meets no lock or cached schema of this process.
        q.finish();
        CloseStore();
        const Outcome result = run({"check"});
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains(QStringLiteral("데이터 파일이 손상되었습니다")), qPrintable(result.err));
        QVERIFY2(result.err.contains(QStringLiteral("tst_by_name")), qPrintable(result.err));
    }

    // A write at another counter holds the store: the command waits for
    // it, then says so, and leaves no archive and no date.
    void storeHeldByAnotherCounter()
    {
        const QString date = backupDate();
        // Stays open while run() blocks, so the child cannot get the store during its whole life.
        // It has to give up by itself, well inside the 60 seconds run() allows.
        Transaction held(Store());
        const Outcome result = run({"backup"});
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains(QStringLiteral("다른 계산대에서 자료를 저장하는 중")),
                 qPrintable(result.err));
        held.commit();
        QVERIFY(archivesIn(backupFolder()).isEmpty());
        QCOMPARE(backupDate(), date);
    }
};

// The test itself shows no window, so it needs only a QCoreApplication and runs without a display.
QTEST_GUILESS_MAIN(TstCommands)
#include "tst_commands.moc"
