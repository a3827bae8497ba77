// The import of the older program's data folder at the size of a shop that
// ran it for years: 100k customers and 1M sales (goal: under 60 s, and at
// most twice what sqlite3's .import of the same rows from csv files takes in
// the same run), and the peak memory it adds, which must stay flat as the
// rows grow: a tenth and a half of the rows beside it, each case's peak
// counted from what the process held before it. The folders are written once
// with pxlib's writer, at about a third of a millisecond a row, and kept
// under build/bench-data.
#include "ShopGenerator.h"
#include "foundation/ProcessState.h"
#include "legacy/LegacyImport.h"
#include "store/BulkInsert.h"
#include "store/CreateDB.h"
#include "store/Schema.h"
#include "support/LegacyShop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <optional>
#include <sqlite3.h>

using namespace kivotra;

namespace {

// One customer or sale, field by field in the store's order.
QVariantList customer(int i)
{
    return {i + 1,
            QString("%1").arg(i + 1, 7, 10, QChar('0')),
            QString("홍길동%1").arg(i % 1000),
            "일반",
            "1970-03-15",
            i % 2 ? "음" : "양",
            "2024-03-15",
            {},
            {},
            {},
            i % 2 ? "여" : "남",
            30 + i % 40,
            "135-080",
            "서울특별시 강남구 역삼동",
            QString("%1-%2번지").arg(i % 900).arg(i % 17),
            "02-555-1234",
            "010-1234-5678",
            1,
            10.0,
            250000.0 + i,
            0.0,
            1200.5,
            "2015-01-02",
            "2024-05-06",
            "허용",
            i % 10 == 0 ? QVariant("단골 손님, 생일에 꽃을 보냄") : QVariant(),
            "hong@example.com",
            {},
            {},
            {}};
}

QVariantList sale(int i, int customers)
{
    const int c = i % customers;
    return {i + 1,
            QString("%1").arg(c + 1, 7, 10, QChar('0')),
            QString("20%1-%2-%3")
                .arg(15 + i % 10)
                .arg(1 + i % 12, 2, 10, QChar('0'))
                .arg(1 + i % 28, 2, 10, QChar('0')),
            "월",
            "14:25",
            "커트와 염색",
            25000.0,
            20000.0,
            5000.0,
            0.0,
            0.0,
            2000.0,
            0.0,
            i % 3 ? QVariant() : QVariant("국민카드"),
            {}};
}

QString csvField(const QVariant &v)
{
    if (v.isNull())
        return {};
    QString text = v.toString();
    return text.contains(',') || text.contains('"') ? '"' + text.replace('"', "\"\"") + '"' : text;
}

// The rows of a table as a csv file in the folder, each with as many
// fields as the store's table has (a field the rows lack stays empty, so the
// shell fills it without a complaint per row). Written once; the name holds
// the store's column count, so a change of the table writes it anew.
QString csvFile(const QString &folder, const QString &table, int rows, const std::function<QVariantList(int)> &row)
{
    const qsizetype columns = FindTable(table)->fields.size();
    const QString path = QDir(folder).filePath(QString("%1-%2.csv").arg(table).arg(columns));
    if (QFile::exists(path))
        return path;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&file);
    for (int i = 0; i < rows; ++i) {
        QStringList fields;
        for (const QVariant &v : row(i))
            fields << csvField(v);
        while (fields.size() < columns)
            fields << QString();
        out << fields.join(',') << '\n';
    }
    out.flush();
    if (!file.commit())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The folder of the older program with that many customers and sales (the
// other tables small).
QString legacyFolder(int customers, int sales)
{
    const QString folder = QDir(KIVOTRA_BENCH_DATA).filePath(QString("legacy-%1-%2").arg(customers).arg(sales));
    const QString done = QDir(folder).filePath("complete");
    if (QFile::exists(done))
        return folder;
    QDir(folder).removeRecursively();
    test::LegacyShop shop(test::LegacyLayout::Current, 0);
    test::PxTable &gomast = shop.tables["Gomast"].px;
    gomast.rows.clear();
    gomast.generatedRows = customers;
    gomast.generate = customer;
    gomast.lastAutoIncrement = customers;
    test::PxTable &inout = shop.tables["InOut"].px;
    inout.rows.clear();
    inout.generatedRows = sales;
    inout.generate = [customers](int i) { return sale(i, customers); };
    inout.lastAutoIncrement = sales;
    shop.write(folder);
    QFile(done).open(QIODevice::WriteOnly);
    return folder;
}

// sqlite3's own import of the same customers and sales, as csv files, into
// a new store of this program (its tables and indexes), as the shell's wall
// time; nothing when the shell complained.
std::optional<double> shellImportSeconds(const QString &customers, const QString &sales)
{
    bench::EmptyShop shop;
    const QString store = StoreFile(state().DataPath);
    CloseStore();
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start("sqlite3", {"-bail", store});
    shell.write(QString(".mode csv\nBEGIN;\n.import %1 Gomast\n.import %2 InOut\nCOMMIT;\n")
                    .arg(customers, sales)
                    .toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const QByteArray complaint = shell.readAllStandardError();
    if (shell.exitCode() != 0 || !complaint.isEmpty()) {
        qWarning("sqlite3: %s", complaint.left(500).constData());
        return std::nullopt;
    }
    return seconds;
}

} // namespace

static void BM_LegacyImport(benchmark::State &state)
{
    const int customers = int(state.range(0));
    const int sales = int(state.range(1));
    const QString folder = legacyFolder(customers, sales);
    double ours = 0;
    long peakKb = 0;
    qint64 differences = 0;
    long pageCacheKb = 0; // the store's page cache, at its cap of 64 MiB once the tables outgrow it
    for (auto _ : state) {
        bench::EmptyShop shop;
        const long before = bench::ResetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        const LegacyImportReport report = ImportLegacyFolder(Store(), folder);
        ours = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(ours);
        peakKb = bench::StatusKilobytes("VmHWM:") - before;
        differences = report.differences.count();
        int used = 0, highest = 0;
        sqlite3_db_status(SqliteHandleOf(Store()), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
        pageCacheKb = used / 1024;
        if (report.totalRows() < customers + sales)
            state.SkipWithError("rows are missing");
    }
    const std::optional<double> shell =
        shellImportSeconds(csvFile(folder, "Gomast", customers, customer),
                           csvFile(folder, "InOut", sales, [customers](int i) { return sale(i, customers); }));
    if (!shell)
        state.SkipWithError("sqlite3's import of the csv files failed");
    state.counters["rows"] = customers + sales;
    state.counters["ours_s"] = ours;
    state.counters["sqlite3_import_s"] = shell.value_or(0);
    state.counters["ratio"] = shell.value_or(0) > 0 ? ours / *shell : 0;
    state.counters["peak_added_MB"] = peakKb / 1024.0;
    state.counters["page_cache_MB"] = pageCacheKb / 1024.0;
    state.counters["differences"] = differences;
}
BENCHMARK(BM_LegacyImport)
    ->ArgNames({"customers", "sales"})
    ->Args({10'000, 100'000})
    ->Args({50'000, 500'000})
    ->Args({100'000, 1'000'000})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
