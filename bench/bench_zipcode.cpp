// The postal-code directory at the size of the national one (300k rows): the
// register window's town search (goal: median under 10 ms) and putting a
// downloaded directory in place, read whole from its file (an SQLite file or
// a Paradox table) and written in one transaction (goal: under 5 s).
#include "ShopGenerator.h"
#include "foundation/ProcessState.h"
#include "postal/PostalCodes.h"
#include "postal/PostalDirectory.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreModel.h"
#include "support/ParadoxTable.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace kivotra;

namespace {

constexpr int DirectoryRows = 300'000;

// Town names of two or three syllables with a number, as the directory has them.
QList<PostalRow> directory(int count)
{
    static const QString syllables = QStringLiteral("가나다라마바사아자차카타파하강남동서북역삼신월화수목금토");
    std::mt19937 rng(5);
    QList<PostalRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString dong;
        for (int s = 0; s < 2 + int(rng() % 2); ++s)
            dong += syllables[int(rng() % syllables.size())];
        dong += QString::number(1 + rng() % 9) + QStringLiteral("동");
        rows.append({QStringLiteral("서울"), QStringLiteral("강남구"), dong, QString(), QStringLiteral("1~100"),
                     QString(), QString(),
                     QStringLiteral("%1-%2").arg(100 + i % 900).arg(i % 1000, 3, 10, QLatin1Char('0'))});
    }
    return rows;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QByteArray sqliteFile(const QList<PostalRow> &rows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zip.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-made"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE Zipcode (Sido, Gugun, Dong, Ri, Bunji, iland, abulk, Zipcode)"));
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO Zipcode VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const PostalRow &r : rows) {
            for (int f = 0; f < 8; ++f)
                q.bindValue(f, r[f]);
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-made"));
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The directory as the Paradox table the download serves, its fields in
// the table's order. pxlib writes it at about half a millisecond a record,
// so it is made once and kept.
QByteArray paradoxFile(const QList<PostalRow> &rows)
{
    return bench::CachedFile(QStringLiteral("zipcode-%1.db").arg(rows.size()), [&] {
        QList<QStringList> records;
        records.reserve(rows.size());
        for (const PostalRow &r : rows)
            records.append({r[7], r[0], r[1], r[2], r[3], r[4], r[5], r[6]});
        return test::ParadoxTable({{"ZIPCODE", 7},
                                   {"SIDO", 4},
                                   {"GUGUN", 15},
                                   {"DONG", 25},
                                   {"RI", 30},
                                   {"BUNJI", 20},
                                   {"ILAND", 30},
                                   {"ABULK", 30}},
                                  records);
    });
}

} // namespace

// "검색" in the register window once it is in town order (the first search
// puts it there, one count of the rows more): the nearest town's row and its
// place in the grid, its page read.
static void BM_PostalSearch(benchmark::State &run)
{
    bench::EmptyShop shop;
    ReplacePostalDirectory(Store(), directory(DirectoryRows));
    StoreModel grid(QStringLiteral("Zipcode"));
    grid.selectTable({}, {}, PostalCodeOrder());
    static const QStringList typed = {QStringLiteral("역삼"), QStringLiteral("가"), QStringLiteral("신월"),
                                      QStringLiteral("화수5"), QStringLiteral("힣")};
    std::vector<double> times;
    QElapsedTimer clock;
    int i = 0;
    for (auto _ : run) {
        clock.start();
        const auto num = NearestPostalCode(Store(), typed[i++ % typed.size()]);
        const int row = grid.rowOfNum(num.value_or(0));
        benchmark::DoNotOptimize(grid.value(row, QStringLiteral("Dong")));
        times.push_back(clock.nsecsElapsed() / 1e6);
        if (row < 0)
            run.SkipWithError("the row was not found");
    }
    run.counters["median_ms"] = median(times);
}
BENCHMARK(BM_PostalSearch)->Unit(benchmark::kMillisecond)->Iterations(25);

// "다운로드" once the bytes are in: read whole, checked, put in place; from
// an SQLite file (0) or a Paradox table (1).
static void BM_PostalImport(benchmark::State &run)
{
    const QList<PostalRow> rows = directory(DirectoryRows);
    const QByteArray file = run.range(0) == 0 ? sqliteFile(rows) : paradoxFile(rows);
    bench::EmptyShop shop;
    for (auto _ : run)
        ReplacePostalDirectory(Store(), ReadPostalDirectory(file));
    run.counters["rows"] = DirectoryRows;
}
BENCHMARK(BM_PostalImport)->ArgName("paradox")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
