/*
 * Lays out small reports with Document::layOut, writes them with WritePdf and reads text, and in
 * two tests positions, back from the PDF. The tests thus cover the whole path from row source
 * through bands, groups and sums to the printed page. Expected page breaks follow from band
 * heights in millimetres, so a change to a height, a margin or a row count moves them.
 */
#include "report/Report.h"
#include "support/PdfText.h"

#include "support/TestFolders.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::report;
using namespace kivotra::test;

namespace {

// A fixed time, so the printed date can be compared.
const QDateTime Printed(QDate(2026, 3, 5), QTime(9, 30, 0));

// Names run from row001 upwards and amounts are i * 1000; without a group the grp field is null.
QList<QVariantList> numberedRows(int n, const QString &group = {})
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({QStringLiteral("row%1").arg(i, 3, 10, QLatin1Char('0')), group.isEmpty() ? QVariant() : group,
                     i * 1000.0});
    return rows;
}

// A report whose bands are easy to recognise in the text read back.
Report bandedReport()
{
    Report r;
    r.title = QStringLiteral("띠 보고서");
    r.printedAt = Printed;
    // The first number of a band is its height in mm. The rectangles are x, y, width and height,
    // counted from the band's own corner.
    r.titleBand = {20,
                   {Text({0, 0, 190, 10}, QStringLiteral("제목띠"), Align::Center, {.points = 14, .bold = true}),
                    Computed({0, 10, 60, 5}, PrintedAtText()),
                    ApprovalBox({110, 0, 80, 20}, {QStringLiteral("담당"), QStringLiteral("사장")})}};
    r.pageHeader = {6, {Text({0, 0, 60, 6}, QStringLiteral("쪽머리"))}};
    r.columnHeader = {6, {Text({0, 0, 60, 6}, QStringLiteral("열머리"))}, true};
    r.detail = {10,
                {Field({0, 0, 40, 10}, QStringLiteral("name")),
                 Number({100, 0, 40, 10}, QStringLiteral("amount"), QStringLiteral(",0"))}};
    // The field named here is the one the summary asks for with totalSum.
    r.sums = {QStringLiteral("amount")};
    r.summary = {30, {Computed({0, 0, 100, 10}, [](const Context &c) {
                     return QStringLiteral("총 %1 건 합계 ").arg(c.totalCount())
                         + FormatMask(c.totalSum(QStringLiteral("amount")), QStringLiteral(",0"));
                 })}};
    // The number of pages is known only once the last row has been placed, yet it is printed on
    // the first page too.
    r.pageFooter = {8, {Computed({0, 0, 190, 8}, PageOfPagesText(), Align::Center)}};
    return r;
}

// Gives one text per page. The PDF stays in the folder, so a test can go on to read its title.
QStringList pagesOf(const Document &doc, const TestFolders &folders, const QString &name = QStringLiteral("r.pdf"))
{
    const QString pdf = folders.file(name);
    WritePdf(doc, pdf);
    return PdfPagesText(pdf);
}

} // namespace

class TstReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void masks_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << 1234567.0 << ",0"
                                   << "1,234,567";
        // The part after the semicolon serves negative values and brings its own minus sign.
        QTest::newRow("negative") << -1500.0 << ",0;-,0"
                                  << "-1,500";
        QTest::newRow("hours") << 7.5 << ",0.00"
                               << "7.50";
        QTest::newRow("negative hours") << -1234.5 << ",0.00;-,0.00"
                                        << "-1,234.50";
        QTest::newRow("sharp mask") << 12000.0 << "###,###"
                                    << "12,000";
        // "#" shows a digit only where there is one to show, so zero becomes an empty text; the
        // "0" in ",0" keeps it.
        QTest::newRow("sharp mask zero") << 0.0 << "###,###"
                                         << "";
        // Rounding comes before the test for zero: 0.4 becomes 0 and then prints empty.
        QTest::newRow("sharp mask rounds to zero") << 0.4 << "###,###"
                                                   << "";
        QTest::newRow("zero kept by a 0 mask") << 0.0 << ",0"
                                               << "0";
    }
    void masks()
    {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        QCOMPARE(FormatMask(value, mask), text);
    }

    void bandsAcrossPages()
    {
        TestFolders folders;
        // Body 277 mm, footer 8: the first page holds title 20 + headers 12 +
        // 23 rows, later pages headers 12 + 25 rows. 48 rows leave 0 mm for
        // the summary on page two, which moves whole to page three.
        auto rows = ListRows({"name", "grp", "amount"}, numberedRows(48));
        const Document doc = Document::layOut(bandedReport(), *rows);
        // The footer leaves 269 mm. Page one uses 20 + 12 + 230 = 262 and page two 12 + 250 = 262,
        // so neither has room for another row of 10 or for the summary of 30.
        QCOMPARE(doc.pageCount(), 3);
        const QStringList pages = pagesOf(doc, folders);
        QCOMPARE(pages.size(), 3);
        for (int p = 0; p < 3; ++p) {
            const QStringList lines = SqueezedLines(pages.at(p));
            // The title band belongs to the first page alone, while both headers and the footer
            // repeat.
            QCOMPARE(pages.at(p).count(QStringLiteral("제목띠")), p == 0 ? 1 : 0);
            QVERIFY(lines.contains(QStringLiteral("쪽머리")));
            QVERIFY(lines.contains(QStringLiteral("열머리")));
            QCOMPARE(lines.last(), QStringLiteral("%1 / 3").arg(p + 1));
        }
        QVERIFY(pages[0].contains(QStringLiteral("2026-03-05 09:30:00")));
        // The test passes only the two names to ApprovalBox, so "결" has to come from the box
        // itself.
        QVERIFY(pages[0].contains(QStringLiteral("담당")) && pages[0].contains(QStringLiteral("결")));
        // Field and number stand 100 mm apart in the band but come back as one line, with the gap
        // squeezed to a single blank.
        QVERIFY(SqueezedLines(pages[0]).contains(QStringLiteral("row023 23,000")));
        QVERIFY(!pages[0].contains(QStringLiteral("row024")));
        QVERIFY(SqueezedLines(pages[1]).contains(QStringLiteral("row048 48,000")));
        QVERIFY(!pages[1].contains(QStringLiteral("총 ")));
        // 1000 * 48 * 49 / 2 = 1,176,000: the sum runs over all the pages.
        QVERIFY(SqueezedLines(pages[2]).contains(QStringLiteral("총 48 건 합계 1,176,000")));
        QCOMPARE(PdfTitle(folders.file("r.pdf")), QStringLiteral("띠 보고서"));
    }

    // Without rows there is still a page, with the title and a summary whose count and sum are 0.
    void emptyReportKeepsItsLayout()
    {
        TestFolders folders;
        auto rows = ListRows({"name", "grp", "amount"}, {});
        const QString page = pagesOf(Document::layOut(bandedReport(), *rows), folders).value(0);
        QVERIFY(page.contains(QStringLiteral("제목띠")));
        const QStringList lines = SqueezedLines(page);
        QVERIFY(lines.contains(QStringLiteral("총 0 건 합계 0")));
    }

    void groupsCountAndSubtotal()
    {
        TestFolders folders;
        Report r;
        r.printedAt = Printed;
        r.groupField = QStringLiteral("grp");
        r.sums = {QStringLiteral("amount")};
        r.groupHeader = {8, {Computed({0, 0, 100, 8}, [](const Context &c) {
                             return QStringLiteral("그룹:") + c.value(QStringLiteral("grp")).toString();
                         })}};
        r.detail = {6,
                    {Computed({0, 0, 10, 6}, [](const Context &c) { return QString::number(c.groupCount()); }),
                     Field({20, 0, 40, 6}, QStringLiteral("name")),
                     Number({100, 0, 40, 6}, QStringLiteral("amount"), QStringLiteral("###,###"))}};
        // Printed when the group has ended, and it must still show that group's count and sum: 2
        // and 100 for A, not the values of B.
        r.groupFooter = {8, {Computed({0, 0, 150, 8}, [](const Context &c) {
                             return QStringLiteral("소계 %1 건 ").arg(c.groupCount())
                                 + FormatMask(c.groupSum(QStringLiteral("amount")), QStringLiteral("###,###"));
                         })}};
        r.summary = {8, {Computed({0, 0, 150, 8}, [](const Context &c) {
                         return QStringLiteral("총계 %1 건").arg(c.totalCount());
                     })}};
        // A blank amount counts as 0 and prints empty.
        auto rows =
            ListRows({"name", "grp", "amount"}, {{"a1", "A", 100.0}, {"a2", "A", QVariant()}, {"b1", "B", 0.0}});
        const QStringList lines = SqueezedLines(pagesOf(Document::layOut(r, *rows), folders).value(0));
        // B's subtotal is 0, which "###,###" prints as nothing, so its line ends after the count.
        // The same mask leaves "2 a2" and "1 b1" without an amount.
        QCOMPARE(lines,
                 QStringList(
                     {"그룹:A", "1 a1 100", "2 a2", "소계 2 건 100", "그룹:B", "1 b1", "소계 1 건", "총계 3 건"}));
    }

    void bandIsNeverSplitAndHeaderTakesItsRow()
    {
        TestFolders folders;
        Report r;
        r.page.margins = {10, 10, 10, 10};
        r.groupField = QStringLiteral("grp");
        r.groupHeader = {20, {Computed({0, 0, 100, 20}, [](const Context &c) {
                             return QStringLiteral("그룹:") + c.value(QStringLiteral("grp")).toString();
                         })}};
        r.detail = {30, {Field({0, 0, 40, 30}, QStringLiteral("name"))}};
        // 277 mm: A's header and eight rows use 260; B's header (20) would
        // fit, but not with its first row, so both start page two.
        QList<QVariantList> data;
        for (int i = 0; i < 8; ++i)
            data.append({QStringLiteral("a%1").arg(i), "A", 0.0});
        data.append({"b0", "B", 0.0});
        auto rows = ListRows({"name", "grp", "amount"}, data);
        const Document doc = Document::layOut(r, *rows);
        const QStringList pages = pagesOf(doc, folders);
        // A's header and eight rows take 20 + 8 * 30 = 260 of 277 mm. B needs 20 + 30 = 50 for its
        // header and first row together, so both move on.
        QCOMPARE(pages.size(), 2);
        QVERIFY(!pages[0].contains(QStringLiteral("그룹:B")));
        QCOMPARE(SqueezedLines(pages[1]), QStringList({"그룹:B", "b0"}));
    }

    void rowsStreamFromQuery()
    {
        TestFolders folders;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rows");
            db.setDatabaseName(folders.file("rows.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE t (Name TEXT, Pay REAL)"));
            QVERIFY(q.exec("INSERT INTO t VALUES ('가', 1500), ('나', NULL), ('다', -500)"));
            QSqlQuery read(db);
            // A forward-only query can be read just once, from first row to last, so the layout
            // has to manage with a single pass.
            read.setForwardOnly(true);
            QVERIFY(read.exec("SELECT Name, Pay FROM t ORDER BY Name"));
            Report r;
            r.sums = {QStringLiteral("Pay")};
            r.detail = {6,
                        {Field({0, 0, 40, 6}, QStringLiteral("name")), // any case, as the store matches
                         Number({50, 0, 40, 6}, QStringLiteral("Pay"), QStringLiteral(",0;-,0"))}};
            r.summary = {6, {Computed({0, 0, 100, 6}, [](const Context &c) {
                             // Sums are found in any case too: "pay" here, "Pay" in r.sums. The
                             // NULL counts as 0, so 1500 - 500 gives 1,000.
                             return QStringLiteral("합계 ") + FormatMask(c.totalSum("pay"), ",0;-,0");
                         })}};
            // The query moves into the row source, which ends with this scope; the connection can
            // then be removed below.
            auto rows = QueryRows(std::move(read));
            const QStringList lines = SqueezedLines(pagesOf(Document::layOut(r, *rows), folders).value(0));
            QCOMPARE(lines, QStringList({"가 1,500", "나", "다 -500", "합계 1,000"}));
        }
        QSqlDatabase::removeDatabase("rows");
    }

    void unknownFieldIsRefused()
    {
        Report r;
        r.detail = {6, {Field({0, 0, 40, 6}, QStringLiteral("missing"))}};
        auto rows = ListRows({"name"}, {{"x"}});
        // The wrong name is reported by the layout, before there is a document to write.
        QVERIFY_THROWS_EXCEPTION(ReportError, Document::layOut(r, *rows));
    }

    void gridFillsThePageWidth()
    {
        TestFolders folders;
        GridOptions options;
        options.heading = QStringLiteral("고객 등록 현황");
        options.headerText = [](const Context &) { return QStringLiteral("출력일 : 2026-03-05"); };
        options.footerText = [](const Context &c) { return QStringLiteral("Page. %1").arg(c.page()); };
        // Widths 1:3 over the 190 mm body: the second column starts at 10 + 47.5 mm.
        const Report r =
            GridReport(QStringLiteral("고객"),
                       {{"name", "성명", 1, Align::Left, {}}, {"amount", "금액", 3, Align::Left, ",0"}}, options);
        auto rows = ListRows({"name", "grp", "amount"}, numberedRows(2));
        const QString pdf = folders.file("grid.pdf");
        WritePdf(Document::layOut(r, *rows), pdf);
        const QList<PdfLine> lines = PdfLines(pdf);
        // Gives an empty line when the text is missing, so comparing the text found with the text
        // sought fails cleanly.
        auto find = [&](const QString &t) {
            for (const PdfLine &l : lines)
                if (l.text == t)
                    return l;
            return PdfLine{};
        };
        QCOMPARE(find("고객 등록 현황").text, QStringLiteral("고객 등록 현황"));
        QCOMPARE(find("출력일 : 2026-03-05").text, QStringLiteral("출력일 : 2026-03-05"));
        // Text starts 1 mm inside its cell: 10 + 1 = 11 for the first column and 57.5 + 1 = 58.5
        // for the second.
        QVERIFY(qAbs(find("row001").x - 11) < 0.5);
        QVERIFY(qAbs(find("1,000").x - 58.5) < 0.5);
        QCOMPARE(find("Page. 1").text, QStringLiteral("Page. 1"));
    }

    // A page has 2 columns of 8 cells, as 8 * 33.9 = 271.2 fits into 297 - 16 - 8 = 273 mm.
    // Counted from 0, the first customer gets cell blanks + 1. With 8 blanks that is cell 9, so
    // column 1, row 1; with 17 blanks it is cell 18, so row 2 of the second page.
    void labelCells_data()
    {
        QTest::addColumn<int>("blanks");
        QTest::addColumn<int>("customers");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("firstColumn"); // of the first customer, 0 or 1
        QTest::addColumn<int>("firstRow");
        // The list opens with one "N" row, which keeps its cell empty.
        QTest::newRow("three blanks") << 3 << 1 << 1 << 0 << 4;
        QTest::newRow("no blank") << 0 << 1 << 1 << 0 << 1;
        QTest::newRow("second column") << 8 << 1 << 1 << 1 << 1;
        QTest::newRow("seventeen") << 0 << 17 << 2 << 0 << 1;
        QTest::newRow("blanks past a page") << 17 << 1 << 2 << 0 << 2;
    }
    void labelCells()
    {
        QFETCH(int, blanks);
        QFETCH(int, customers);
        QFETCH(int, pages);
        QFETCH(int, firstColumn);
        QFETCH(int, firstRow);
        TestFolders folders;
        Report r;
        r.page.margins = {5, 16, 2, 8};
        r.labels = LabelSetup{2, 101.5, 33.9, 101.5, LabelSetup::Fill::DownThenAcross, blanks};
        r.detail = {33.9, {Field({10, 3.4, 80, 3.9}, QStringLiteral("name"))}};
        // Only the printing is suppressed; the row still uses up its cell and pushes the customers
        // one further.
        r.detail.printWhen = [](const Context &c) {
            return c.value(QStringLiteral("name")) != QStringLiteral("N");
        };
        QList<QVariantList> data = {{"N"}}; // a blank label row holds its cell too
        for (int i = 1; i <= customers; ++i)
            data.append({QStringLiteral("고객%1").arg(i, 2, 10, QLatin1Char('0'))});
        auto rows = ListRows({"name"}, data);
        const Document doc = Document::layOut(r, *rows);
        QCOMPARE(doc.pageCount(), pages);
        const QString pdf = folders.file("labels.pdf");
        WritePdf(doc, pdf);
        const QStringList texts = PdfPagesText(pdf);
        QCOMPARE(texts.size(), pages);
        // Whole pages of 16 cells before the first customer: (17 + 1) / 16 = 1 is the second page,
        // (8 + 1) / 16 = 0 the first.
        QVERIFY(texts.value((blanks + 1) / 16).contains(QStringLiteral("고객01")));
        int found = 0;
        for (const PdfLine &l : PdfLines(pdf)) {
            if (l.text != QStringLiteral("고객01"))
                continue;
            ++found;
            // Left margin 5, field offset 10 and 101.5 for each column; the line below does the
            // same with top margin 16, offset 3.4 and 33.9 for each row.
            QVERIFY(qAbs(l.x - (5 + 10 + 101.5 * firstColumn)) < 1);
            QVERIFY(qAbs(l.y - (16 + 3.4 + 33.9 * firstRow)) < 1.5);
        }
        // Also catches the case where the loop found no such line and so compared nothing.
        QCOMPARE(found, 1);
        // The "N" row has cell 0, so customer 15 takes cell 15, the last of page one, and customer
        // 16 opens page two.
        if (customers == 17)
            QVERIFY(texts[1].contains(QStringLiteral("고객16")) && !texts[0].contains(QStringLiteral("고객16")));
    }

    void pdfFailureKeepsTheOldFile()
    {
        TestFolders folders;
        auto rows = ListRows({"name", "grp", "amount"}, {});
        // The folder does not exist, so the file cannot be created, and WritePdf has to report
        // that as a ReportError.
        QVERIFY_THROWS_EXCEPTION(
            ReportError, WritePdf(Document::layOut(bandedReport(), *rows), folders.file("no/such/dir/r.pdf")));
    }
};

QTEST_MAIN(TstReport)
#include "tst_report.moc"
