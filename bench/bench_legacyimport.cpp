// The import of the older program's data folder at the size of a shop that
// ran it for years: 100k customers and 1M sales (goal: under 60 s, and at
// most twice what sqlite3's .import of the same rows from csv files takes in
// the same run), and the peak memory it adds, which must stay flat as the
// rows grow (a tenth of the rows beside it). The folders are written once
// with pxlib's writer, at about a third of a millisecond a row, and kept
// under build/bench-data.
#include "ShopGenerator.h"
#include "foundation/ProcessState.h"
#include "legacy/LegacyImport.h"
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

void writeCsv(const QString &path, int rows, const std::function<QVariantList(int)> &row)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QTextStream out(&file);
    for (int i = 0; i < rows; ++i) {
        QStringList fields;
        for (const QVariant &v : row(i))
            fields << csvField(v);
        out << fields.join(',') << '\n';
    }
    out.flush();
    file.commit();
}

// The folder of the older program with that many customers and sales (the
// other tables small), and the customers and sales as csv files beside it.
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
    writeCsv(QDir(folder).filePath("Gomast.csv"), customers, customer);
    writeCsv(QDir(folder).filePath("InOut.csv"), sales, [customers](int i) { return sale(i, customers); });
    QFile(done).open(QIODevice::WriteOnly);
    return folder;
}

// sqlite3's own import of the same customers and sales into a new store of
// this program (its tables and indexes), as the shell's wall time.
double shellImportSeconds(const QString &folder)
{
    bench::EmptyShop shop;
    const QString store = StoreFile(state().DataPath);
    CloseStore();
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start("sqlite3", {store});
    shell.write(QString(".mode csv\nBEGIN;\n.import %1 Gomast\n.import %2 InOut\nCOMMIT;\n")
                    .arg(QDir(folder).filePath("Gomast.csv"), QDir(folder).filePath("InOut.csv"))
                    .toUtf8());
    shell.closeWriteChannel();
    shell.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

static void BM_LegacyImport(benchmark::State &state)
{
    const int customers = int(state.range(0));
    const int sales = int(state.range(1));
    const QString folder = legacyFolder(customers, sales);
    double ours = 0;
    long peakKb = 0;
    for (auto _ : state) {
        bench::EmptyShop shop;
        const long before = bench::StatusKilobytes("VmRSS:");
        bench::ResetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        const LegacyImportReport report = ImportLegacyFolder(Store(), folder);
        ours = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(ours);
        peakKb = bench::StatusKilobytes("VmHWM:") - before;
        if (report.totalRows() < customers + sales)
            state.SkipWithError("rows are missing");
    }
    const double shell = shellImportSeconds(folder);
    state.counters["rows"] = customers + sales;
    state.counters["ours_s"] = ours;
    state.counters["sqlite3_import_s"] = shell;
    state.counters["ratio"] = shell > 0 ? ours / shell : 0;
    state.counters["peak_added_MB"] = peakKb / 1024.0;
}
BENCHMARK(BM_LegacyImport)
    ->ArgNames({"customers", "sales"})
    ->Args({10'000, 100'000})
    ->Args({100'000, 1'000'000})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
