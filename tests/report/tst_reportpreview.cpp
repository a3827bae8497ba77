/*
 * Lays out small reports and a table grid, then checks what the preview dialog shows and what
 * reaches a PDF. The two preview tests share one helper, so their page counts follow from the row
 * count alone. DriveModal hands over the open dialog, whose widgets are found by object name. The
 * printing tests write into a test folder and read the text back page by page.
 */
#include "report/WidgetGridReport.h"
#include "report/WidgetReportPreview.h"

#include "support/DriveModal.h"
#include "support/PdfPrinter.h"
#include "support/PdfText.h"
#include "support/TestFolders.h"
#include "support/WidgetInput.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace kivotra;
using namespace kivotra::report;
using namespace kivotra::test;

namespace {

// Rows count from 0, so the last of 60 reads 줄59. The report and its row source end with this
// function, so the returned Document has to be usable without them.
Document pagesOfRows(int rows)
{
    Report r;
    r.title = QStringLiteral("미리보기 시험");
    r.detail = {10, {Field({0, 0, 60, 10}, QStringLiteral("name"))}};
    r.pageFooter = {8, {Computed({0, 0, 190, 8}, PageOfPagesText(), Align::Center)}};
    QList<QVariantList> data;
    for (int i = 0; i < rows; ++i)
        data.append({QStringLiteral("줄%1").arg(i)});
    auto source = ListRows({"name"}, data);
    return Document::layOut(r, *source);
}

} // namespace

class TstReportPreview : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void browsesALongReport()
    {
        // 26 rows a page: 2000 pages, of which only those shown are painted.
        const Document doc = pagesOfRows(26 * 2000);
        QCOMPARE(doc.pageCount(), 2000);
        TReportPreview preview(doc);
        DriveModal(preview, [](QDialog &d) {
            QVERIFY(d.windowState() & Qt::WindowMaximized);
            auto *label = child<QLabel>(d, "lblPage");
            QCOMPARE(label->text(), QStringLiteral("1 / 2000"));
            child<QPushButton>(d, "btnNext")->click();
            QCOMPARE(label->text(), QStringLiteral("2 / 2000"));
            child<QPushButton>(d, "btnLast")->click();
            QCOMPARE(label->text(), QStringLiteral("2000 / 2000"));
            // Next on the last page has to leave the label at 2000, not step past it.
            child<QPushButton>(d, "btnNext")->click();
            QCOMPARE(label->text(), QStringLiteral("2000 / 2000"));
            child<QPushButton>(d, "btnFirst")->click();
            QCOMPARE(label->text(), QStringLiteral("1 / 2000"));
            // Draws at once instead of waiting for the event loop, so painting runs while the
            // dialog still exists.
            d.repaint();
        });
    }

    void printsEveryPageOnTheChosenPrinter()
    {
        TestFolders folders;
        const QString pdf = folders.file("printed.pdf");
        TReportPreview::installPrinterChoice([&](QWidget *, const Document &) { return PdfPrinter(pdf); });
        TReportPreview preview(pagesOfRows(60));
        DriveModal(preview, [](QDialog &d) { child<QPushButton>(d, "btnPrint")->click(); });
        // The installed choice refers to the local pdf path. It is removed before the checks,
        // since a failing check returns early and would leave it behind.
        TReportPreview::installPrinterChoice({});
        const QStringList pages = PdfPagesText(pdf);
        // 60 rows at 26 a page give 26, 26 and 8, so page three holds rows 52 to 59 with the
        // footer as its last line.
        QCOMPARE(pages.size(), 3);
        QCOMPARE(SqueezedLines(pages[2]).last(), QStringLiteral("3/3"));
        QVERIFY(pages[2].contains(QStringLiteral("줄59")));
    }

    void gridPrintsItsVisibleColumnsInShownOrder()
    {
        TestFolders folders;
        QStandardItemModel model(2, 3);
        model.setHorizontalHeaderLabels({"성명", "숨김", "금액"});
        for (int r = 0; r < 2; ++r) {
            model.setItem(r, 0, new QStandardItem(QStringLiteral("고객%1").arg(r)));
            model.setItem(r, 1, new QStandardItem(QStringLiteral("비밀")));
            model.setItem(r, 2, new QStandardItem(QStringLiteral("1,000")));
        }
        QTableView grid;
        grid.setModel(&model);
        grid.setColumnHidden(1, true);
        grid.horizontalHeader()->moveSection(2, 0); // the operator dragged 금액 first
        GridOptions options;
        options.heading = QStringLiteral("고객 등록 현황");
        const QString pdf = folders.file("grid.pdf");
        WritePdf(GridDocument(grid, QStringLiteral("고객"), options), pdf);
        const QStringList lines = SqueezedLines(PdfPagesText(pdf).value(0));
        // The visual order is now columns 2, 0, 1 with 1 hidden, so 비밀 may appear nowhere. The
        // heading comes from the options; the name 고객 passed beside them is not printed as a line.
        QCOMPARE(lines, QStringList({"고객 등록 현황", "금액 성명", "1,000 고객0", "1,000 고객1"}));
    }
};

QTEST_MAIN(TstReportPreview)
#include "tst_reportpreview.moc"
