// DM labels for 10k customers: reading the result set, laying out the sheets
// and writing the PDF, with the process's peak memory.
#include "ShopGenerator.h"

#include "analysis/DmLabels.h"
#include "store/CreateDB.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace kivotra;

namespace {

constexpr int Customers = 10'000;

// The system reports a high-water mark for the whole process: it never falls, even after memory is
// freed.
double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

// Every customer allows mailings and has a full Hangul address.
void fillCustomers()
{
    QSqlDatabase db = Store();
    Transaction transaction(db);
    QSqlQuery insert(db);
    // Prepared once and bound again per row; the addBindValue calls must follow this column order.
    insert.prepare("INSERT INTO Gomast (Gono, gName, Dmyn, Zipcode, Juso1, Juso2) VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < Customers; ++i) {
        // Zero padding to eight digits, 00000001 to 00010000, makes text order equal number order,
        // which the ORDER BY Gono below relies on.
        insert.addBindValue(QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("홍길동%1").arg(i % 100));
        insert.addBindValue(QStringLiteral("허용"));
        insert.addBindValue(QStringLiteral("%1-%2").arg(100 + i % 900).arg(100 + i % 900));
        insert.addBindValue(QStringLiteral("서울특별시 중구 세종대로 %1길 %2").arg(i % 200).arg(i % 50));
        insert.addBindValue(QStringLiteral("한빛아파트 %1동 %2호").arg(100 + i % 30).arg(1000 + i % 900));
        // A failed insert throws before the commit is reached, so the benchmark doesn't go on to
        // time a partly filled table.
        if (!insert.exec())
            throw StoreError(insert.lastError());
    }
    transaction.commit();
}

void BM_DmLabels10kToPdf(benchmark::State &state)
{
    bench::EmptyShop shop;
    fillCustomers();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    // Read after the filling, so the growth counter leaves out any peak the inserts caused. It
    // stays 0 if the label run never exceeds that earlier peak.
    const double rssBefore = peakRssMb();
    double readMs = 0, layoutMs = 0, pdfMs = 0;
    int pages = 0;
    for (auto _ : state) {
        QSqlQuery rows(Store());
        // Rows are read once from first to last, so Qt need not keep earlier ones for going back,
        // which would add to the measured memory.
        rows.setForwardOnly(true);
        rows.prepare("SELECT Gono, gName, Dmyn, Juso1, Juso2, Zipcode FROM Gomast WHERE Gono >= ? ORDER BY Gono");
        // As text, "0" sorts before "00000001", so the condition lets through each generated
        // number.
        rows.addBindValue(QStringLiteral("0"));
        QElapsedTimer timer;
        timer.start();
        const DmLabelSheet sheet = ReadDmLabels(rows, 3, Customers);
        readMs += timer.nsecsElapsed() / 1e6;
        // Restarting between steps keeps reading, layout and PDF writing apart; each sum grows
        // over the iterations.
        timer.restart();
        const report::Document document = LayOutDmLabels(sheet);
        layoutMs += timer.nsecsElapsed() / 1e6;
        timer.restart();
        report::WritePdf(document, pdf);
        pdfMs += timer.nsecsElapsed() / 1e6;
        pages = document.pageCount();
        if (sheet.labels.size() != Customers) {
            state.SkipWithError(QStringLiteral("%1 labels").arg(sheet.labels.size()).toStdString().c_str());
            return;
        }
    }
    // Turns the sums into means per iteration: with 3 iterations, a total of 600 ms is shown as
    // 200.
    const double n = double(state.iterations());
    state.counters["read_ms"] = readMs / n;
    state.counters["layout_ms"] = layoutMs / n;
    state.counters["pdf_ms"] = pdfMs / n;
    state.counters["pages"] = pages;
    // Size of the file left by the last iteration, in units of 1024 * 1024 bytes.
    state.counters["pdf_mb"] = QFileInfo(pdf).size() / 1048576.0;
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["peak_rss_growth_mb"] = peakRssMb() - rssBefore;
}
BENCHMARK(BM_DmLabels10kToPdf)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
