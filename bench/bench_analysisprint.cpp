// The analysis window's print of the customer register, 10k customers with
// every column: laying the pages out and painting the first one (what the
// preview waits for, goal under 1 s), and the whole PDF with its pages. The
// same rows exported to RTF and opened by LibreOffice Writer headless (goal
// under a minute), and converted to Writer's own format besides.
#include "ShopGenerator.h"

#include "analysis/AnalyzeQuery.h"
#include "report/Export.h"
#include "store/CreateDB.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

using namespace kivotra;

namespace {

// Both benchmarks fill their shop with this many rows, so the print and the RTF figures describe
// the same register.
constexpr int Customers = 10'000;

// Customers with full addresses, phones, dates and large amounts.
void fillCustomers()
{
    // All the inserts share one transaction, so SQLite does not commit 10,000 times over. This
    // runs before either benchmark's timing loop and is not in the counters.
    QSqlDatabase db = Store();
    Transaction transaction(db);
    QSqlQuery insert(db);
    // The eleven placeholders are bound by position below, so a column added or moved here needs
    // its addBindValue call at the same place in the loop.
    insert.prepare(
        "INSERT INTO Gomast (Gono, gName, gLevel, BirthDay, MarryDay, YbirthDay, YMarryDay, Sex, Nai, "
        "Zipcode, Juso1, Juso2, Tel1, HP, IssueCnt, Incount, Outpay, MiPay, BonusJanPay, FirstDate, "
        "LastDate, Dmyn, Email, CarNo1, CarNo2) "
        "VALUES (?, ?, '골드', '1970-12-31', '1999-05-05', '2026-12-31', '2026-05-05', '남', ?, ?, ?, ?, "
        "'02-1234-5678', '010-1234-5678', 3, ?, ?, ?, ?, '2020-01-01', '2026-12-31', '허용', ?, "
        "'12가', '3456')");
    for (int i = 0; i < Customers; ++i) {
        // Customer numbers are zero-padded to eight digits: i = 0 gives 00000001 and i = 9999
        // gives 00010000. After each exec, binding starts again at the first placeholder.
        insert.addBindValue(QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("홍길동%1").arg(i % 100));
        insert.addBindValue(20 + i % 60);
        insert.addBindValue(QStringLiteral("%1-%2").arg(100 + i % 900).arg(100 + i % 900));
        insert.addBindValue(
            QStringLiteral("경상남도 창원시 마산합포구 해안대로 %1길 %2").arg(i % 200).arg(i % 50));
        insert.addBindValue(QStringLiteral("무학아파트 %1동 %2호").arg(100 + i % 30).arg(1000 + i % 900));
        insert.addBindValue(i % 1000);
        // Reaches 986,419,033 at i % 800 = 799, so the amount column has nine-digit values to lay
        // out; every 800th customer has 0.
        insert.addBindValue(1234567.0 * (i % 800));
        insert.addBindValue(158000.0 * (i % 7));
        insert.addBindValue(617285.0 * (i % 13));
        insert.addBindValue(QStringLiteral("customer%1@example.co.kr").arg(i));
        // A failed insert throws before the commit below is reached, so no benchmark goes on to
        // measure a partly filled register.
        if (!insert.exec())
            throw StoreError(insert.lastError());
    }
    transaction.commit();
}

// No conditions and no sort field, so nothing beyond the set and the period is asked of the query.
const AnalyzeRequest Register{
    AnalyzeSet::Customers, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), {}, {}, false};

// Called inside the timed part of both loops, so building and opening the query counts towards
// first_page_ms and export_ms.
std::unique_ptr<report::RowSource> registerRows()
{
    return report::QueryRows(OpenAnalyzeRows(Store(), BuildAnalyzeQuery(Register)));
}

// The RTF benchmark derives its export columns from this list too, which keeps field, title and
// mask the same in both outputs.
QList<report::GridColumn> registerColumns()
{
    QList<report::GridColumn> columns;
    for (const AnalyzeColumn &c : AnalyzeColumns(AnalyzeSet::Customers))
        columns.append({c.name, c.caption, c.numeric ? report::Align::Right : report::Align::Left,
                        c.numeric ? QStringLiteral("###,0;-###,0") : QString()});
    return columns;
}

void BM_AnalysisPrint10k(benchmark::State &state)
{
    bench::EmptyShop shop;
    fillCustomers();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("register.pdf"));
    report::GridOptions options;
    options.heading = AnalyzePrintTitle(Register);
    // A fixed date rather than today's keeps the printed text the same from run to run.
    options.headerText = [](const report::Context &) { return QStringLiteral("출력일 : 2026-12-31"); };
    options.footerText = [](const report::Context &c) {
        return QStringLiteral("Page. ") + QString::number(c.page());
    };
    double firstPageMs = 0, pdfMs = 0;
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto rows = registerRows();
        const report::Document document = report::GridDocument(options.heading, registerColumns(), options, *rows);
        // The preview's first page, fitted to a screen.
        QImage page(1366, 966, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so the background has to be filled before the
        // page is painted.
        page.fill(Qt::white);
        {
            // The inner scope ends the painter before the timer is read, so finishing the paint is
            // part of first_page_ms.
            QPainter painter(&page);
            // One factor for both axes, pixels per millimetre of paper width, keeps the
            // proportions. A4 landscape gives 1366 / 297, about 4.6, and its 210 mm height then
            // comes to about 966 pixels, the image's height.
            painter.scale(page.width() / document.paperMm().width(), page.width() / document.paperMm().width());
            document.paintPage(painter, 0);
        }
        firstPageMs += timer.nsecsElapsed() / 1e6;
        // Restarting keeps the query, the layout and the first paint out of pdf_ms; the PDF is
        // written from the document already built.
        timer.restart();
        report::WritePdf(document, pdf);
        pdfMs += timer.nsecsElapsed() / 1e6;
        pages = document.pageCount();
    }
    const double n = double(state.iterations());
    state.counters["first_page_ms"] = firstPageMs / n;
    state.counters["pdf_ms"] = pdfMs / n;
    state.counters["pages"] = pages;
    state.counters["pdf_mb"] = QFileInfo(pdf).size() / 1048576.0;
}
BENCHMARK(BM_AnalysisPrint10k)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_AnalysisRtf10kInWriter(benchmark::State &state)
{
    // Checked before the shop is filled, so a machine without LibreOffice skips at once.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        state.SkipWithError("no soffice");
        return;
    }
    bench::EmptyShop shop;
    fillCustomers();
    QTemporaryDir dir;
    const QString rtf = dir.filePath(QStringLiteral("register.rtf"));
    QList<report::ExportColumn> columns;
    for (const report::GridColumn &c : registerColumns())
        columns.append({c.field, c.title, c.mask});
    // Writer headless, with a profile of its own, converting the file: to
    // plain text it reads the whole document and writes next to nothing
    // (the open a shop waits for), to its own format it also saves every
    // cell's paragraph, which costs as much again.
    const auto writerSeconds = [&rtf](const QString &to) {
        // Both folders are new for each call: the profile keeps this run apart from the user's own
        // Writer, and the empty output folder means a file found there came from this conversion.
        // The time returned includes Writer's start.
        QTemporaryDir profile, out;
        QElapsedTimer timer;
        timer.start();
        QProcess writer;
        writer.start(QStringLiteral("soffice"),
                     {"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless",
                      "--convert-to", to, "--outdir", out.path(), rtf});
        // Waits up to 15 minutes (900,000 ms). The folder is checked as well as the exit code,
        // because soffice can exit with 0 without having written a file. Each failure gives -1,
        // which no measured time can be.
        if (!writer.waitForFinished(15 * 60 * 1000) || writer.exitCode() != 0
            || QDir(out.path()).entryList(QDir::Files).isEmpty())
            return -1.0;
        return timer.nsecsElapsed() / 1e9;
    };
    double exportMs = 0, openS = 0, odtS = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto rows = registerRows();
        report::ExportRows(rtf, report::ExportFormat::Rtf, columns, *rows);
        exportMs += timer.nsecsElapsed() / 1e6;
        const double open = writerSeconds(QStringLiteral("txt:Text (encoded):UTF8"));
        const double odt = writerSeconds(QStringLiteral("odt"));
        // Leaves before the counters are set, so a failed conversion reports an error and no
        // misleading times.
        if (open < 0 || odt < 0) {
            state.SkipWithError("Writer did not open the file");
            return;
        }
        openS += open;
        odtS += odt;
    }
    const double n = double(state.iterations());
    state.counters["export_ms"] = exportMs / n;
    state.counters["writer_open_s"] = openS / n;
    state.counters["writer_to_odt_s"] = odtS / n;
    state.counters["rtf_mb"] = QFileInfo(rtf).size() / 1048576.0;
}
// A single iteration, as each one starts Writer twice on the whole register.
BENCHMARK(BM_AnalysisRtf10kInWriter)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
