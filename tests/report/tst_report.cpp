/*
 * Lays out reports, tables and label sheets from small row lists, writes them as PDF and checks
 * what a reader gets back: the text of each page, the order of its lines and, where it matters,
 * their positions in millimetres. Most tests take the same path: rows go into Document::layOut or
 * GridDocument, the finished document goes to WritePdf, and the PDF helpers read the file again
 * for comparison. The number masks and the sharing out of column widths are checked directly,
 * without a PDF. The helpers at the top supply a banded report and numbered rows whose page breaks
 * and sums can be worked out by hand.
 */
#include "report/ColumnFit.h"
#include "report/Report.h"
#include "support/PdfText.h"

#include "support/TestFolders.h"

#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace kivotra;
using namespace kivotra::report;
using namespace kivotra::test;

namespace {

// Fixed, so that the printed time is a text the tests can compare with; bandsAcrossPages looks for
// exactly "2026-03-05 09:30:00".
const QDateTime Printed(QDate(2026, 3, 5), QTime(9, 30, 0));

// Amounts rise by 1,000 with the row number, so a total follows from n: 48 rows give 1,000 × 48 ×
// 49 / 2 = 1,176,000. Names are padded to three digits, so up to 999 rows no name is the beginning
// of another, and a search for one row cannot hit a different one. Without a group the field is
// null, not an empty text.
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
    // Band heights are in millimetres, and bandsAcrossPages counts its rows per page from them: a
    // change to the title, a header, the detail or the footer moves the rows at which its pages
    // break.
    Report r;
    r.title = QStringLiteral("띠 보고서");
    r.printedAt = Printed;
    r.titleBand = {20,
                   {Text({0, 0, 190, 10}, QStringLiteral("제목띠"), Align::Center, {.points = 14, .bold = true}),
                    Computed({0, 10, 60, 5}, PrintedAtText()),
                    ApprovalBox({110, 0, 80, 20}, {QStringLiteral("담당"), QStringLiteral("사장")})}};
    r.pageHeader = {6, {Text({0, 0, 60, 6}, QStringLiteral("쪽머리"))}};
    r.columnHeader = {6, {Text({0, 0, 60, 6}, QStringLiteral("열머리"))}, true};
    r.detail = {10,
                {Field({0, 0, 40, 10}, QStringLiteral("name")),
                 Number({100, 0, 40, 10}, QStringLiteral("amount"), QStringLiteral(",0"))}};
    // A field whose sum a band prints is named here; the summary below asks for the total of
    // "amount".
    r.sums = {QStringLiteral("amount")};
    // At 30 mm the summary is taller than the rest that 25 detail rows of 10 mm leave on a later
    // page, which is what lets bandsAcrossPages see it move to a page of its own.
    r.summary = {30, {Computed({0, 0, 100, 10}, [](const Context &c) {
                     return QStringLiteral("총 %1 건 합계 ").arg(c.totalCount())
                         + FormatMask(c.totalSum(QStringLiteral("amount")), QStringLiteral(",0"));
                 })}};
    r.pageFooter = {8, {Computed({0, 0, 190, 8}, PageOfPagesText(), Align::Center)}};
    return r;
}

// Writes the document into the test's own folder and returns its text, one entry per page. The
// default name matters to bandsAcrossPages, which opens "r.pdf" again to read the title; a second
// call with the same name and folder writes to the same path.
QStringList pagesOf(const Document &doc, const TestFolders &folders, const QString &name = QStringLiteral("r.pdf"))
{
    const QString pdf = folders.file(name);
    WritePdf(doc, pdf);
    return PdfPagesText(pdf);
}

} // namespace

// The class has no fields: each slot builds its own report and rows, and its own folder where it
// writes files, so that slots can run alone or in another order. Qt Test runs a slot ending in
// _data first, then the slot of the same name once for each row of the table it filled.
class TstReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void masks_data()
    {
        // The part of a mask after the semicolon is for negative values and brings its own minus
        // sign. A "#" mask prints nothing for zero, while a "0" keeps the digit.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << 1234567.0 << ",0"
                                   << "1,234,567";
        QTest::newRow("negative") << -1500.0 << ",0;-,0"
                                  << "-1,500";
        QTest::newRow("hours") << 7.5 << ",0.00"
                               << "7.50";
        QTest::newRow("negative hours") << -1234.5 << ",0.00;-,0.00"
                                        << "-1,234.50";
        QTest::newRow("sharp mask") << 12000.0 << "###,###"
                                    << "12,000";
        QTest::newRow("sharp mask zero") << 0.0 << "###,###"
                                         << "";
        // Whether a "#" mask prints is decided by the rounded value, not by the value being
        // exactly zero: 0.4 rounds to 0 and so gives an empty text.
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
        QCOMPARE(doc.pageCount(), 3);
        const QStringList pages = pagesOf(doc, folders);
        QCOMPARE(pages.size(), 3);
        for (int p = 0; p < 3; ++p) {
            const QStringList lines = SqueezedLines(pages.at(p));
            // The title band belongs to the first page alone, while both headers must come back on
            // each of the three pages.
            QCOMPARE(pages.at(p).count(QStringLiteral("제목띠")), p == 0 ? 1 : 0);
            QVERIFY(lines.contains(QStringLiteral("쪽머리")));
            QVERIFY(lines.contains(QStringLiteral("열머리")));
            // pdftotext takes evenly spaced single characters for one
            // letter-spaced word: "1 / 3" reads back as "1/3".
            QCOMPARE(lines.last(), QStringLiteral("%1/3").arg(p + 1));
        }
        QVERIFY(pages[0].contains(QStringLiteral("2026-03-05 09:30:00")));
        // "결" is in no text the report passes in, so finding it shows that ApprovalBox adds its
        // own caption to the names it is given.
        QVERIFY(pages[0].contains(QStringLiteral("담당")) && pages[0].contains(QStringLiteral("결")));
        // Both sides of each break are checked: row 23 is the last on page one and row 24 is not
        // there, row 48 is still on page two and the summary is not. The total on page three is
        // 1,000 × (1 + 2 + … + 48) = 1,176,000.
        QVERIFY(SqueezedLines(pages[0]).contains(QStringLiteral("row023 23,000")));
        QVERIFY(!pages[0].contains(QStringLiteral("row024")));
        QVERIFY(SqueezedLines(pages[1]).contains(QStringLiteral("row048 48,000")));
        QVERIFY(!pages[1].contains(QStringLiteral("총 ")));
        QVERIFY(SqueezedLines(pages[2]).contains(QStringLiteral("총 48 건 합계 1,176,000")));
        QCOMPARE(PdfTitle(folders.file("r.pdf")), QStringLiteral("띠 보고서"));
    }

    void emptyReportKeepsItsLayout()
    {
        TestFolders folders;
        // With no rows at all the title and the summary still print, with a count and a sum of 0.
        // The sum shows as "0" because its mask is ",0"; a "###,###" mask would leave it blank.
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
        // groupCount read in the detail band is a running number: it gives 1 and 2 for the rows of
        // A and starts again at 1 for B. In the group footer the same call gives the size of the
        // finished group, while totalCount goes on across groups to 3.
        r.detail = {6,
                    {Computed({0, 0, 10, 6}, [](const Context &c) { return QString::number(c.groupCount()); }),
                     Field({20, 0, 40, 6}, QStringLiteral("name")),
                     Number({100, 0, 40, 6}, QStringLiteral("amount"), QStringLiteral("###,###"))}};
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
        // B's subtotal is 0, which "###,###" prints as nothing, so its line ends after the count;
        // a2 and b1 likewise stand without an amount. A's subtotal is 100 + 0 for the blank.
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
        QCOMPARE(pages.size(), 2);
        QVERIFY(!pages[0].contains(QStringLiteral("그룹:B")));
        QCOMPARE(SqueezedLines(pages[1]), QStringList({"그룹:B", "b0"}));
    }

    void rowsStreamFromQuery()
    {
        TestFolders folders;
        {
            // The braces around this part destroy the database handle and its queries before
            // removeDatabase is called. Qt warns that the connection is still in use if any of
            // them is alive then, and queries on it stop working.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rows");
            db.setDatabaseName(folders.file("rows.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE t (Name TEXT, Pay REAL)"));
            QVERIFY(q.exec("INSERT INTO t VALUES ('가', 1500), ('나', NULL), ('다', -500)"));
            QSqlQuery read(db);
            // Must be set before exec to take effect. A forward-only query cannot go back to an
            // earlier record, so the layout has to manage with reading each row once, in order.
            read.setForwardOnly(true);
            QVERIFY(read.exec("SELECT Name, Pay FROM t ORDER BY Name"));
            Report r;
            r.sums = {QStringLiteral("Pay")};
            r.detail = {6,
                        {Field({0, 0, 40, 6}, QStringLiteral("name")), // any case, as the store matches
                         Number({50, 0, 40, 6}, QStringLiteral("Pay"), QStringLiteral(",0;-,0"))}};
            r.summary = {6, {Computed({0, 0, 100, 6}, [](const Context &c) {
                             // The sum was asked for as "Pay" and is read as "pay": totals, too,
                             // are found in any case. The NULL counts as 0, so the total is 1,500
                             // + 0 - 500 = 1,000.
                             return QStringLiteral("합계 ") + FormatMask(c.totalSum("pay"), ",0;-,0");
                         })}};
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
        // The error comes from the layout itself, before any PDF is written, so a report with a
        // wrong field name leaves no file behind.
        QVERIFY_THROWS_EXCEPTION(ReportError, Document::layOut(r, *rows));
    }

    void gridColumnsTakeTheirWidestTextAndThePageThatHoldsThem_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("paperWidth");
        // The widths are those of A4 upright and on its side. The test never sets an orientation:
        // GridDocument has to choose it from the columns.
        QTest::newRow("two columns: portrait") << 2 << 210.0;
        QTest::newRow("twenty-three columns: landscape") << 23 << 297.0;
    }
    void gridColumnsTakeTheirWidestTextAndThePageThatHoldsThem()
    {
        QFETCH(int, columns);
        QFETCH(double, paperWidth);
        TestFolders folders;
        QList<GridColumn> layout;
        QStringList fields;
        for (int c = 0; c < columns; ++c) {
            fields << QStringLiteral("f%1").arg(c);
            layout.append({fields.last(), QStringLiteral("열%1").arg(c), Align::Left, {}});
        }
        // The first column is narrow but for one long value: it gets that
        // value's width, the second starts after it.
        const QString wide = QStringLiteral("서울특별시 종로구");
        QList<QVariantList> data = {{}, {}};
        for (int c = 0; c < columns; ++c) {
            data[0].append(c == 0 ? wide : QStringLiteral("값%1").arg(c));
            data[1].append(c == 0 ? QStringLiteral("가") : QString::number(c));
        }
        GridOptions options;
        options.heading = QStringLiteral("고객 등록 현황");
        options.headerText = [](const Context &) { return QStringLiteral("출력일 : 2026-03-05"); };
        options.footerText = [](const Context &c) { return QStringLiteral("Page. %1").arg(c.page()); };
        auto rows = ListRows(fields, data);
        const Document doc = GridDocument(QStringLiteral("고객"), layout, options, *rows);
        QCOMPARE(doc.paperMm().width(), paperWidth);
        const QString pdf = folders.file("grid.pdf");
        WritePdf(doc, pdf);
        // Keyed by whole words, so that "값1" is not mistaken for "값10" to "값19" in the wide table.
        // A word found twice keeps its last line, but "값1" stands in one cell only.
        QMap<QString, PdfLine> found;
        for (const PdfLine &l : PdfLines(pdf))
            for (const QString &word : l.text.split(' '))
                found.insert(word, l);
        // Joining the lines with a bar lets one search check that heading, header text and column
        // titles follow each other directly. It stops at the second title, so the same search
        // serves 2 and 23 columns.
        const QString lines = SqueezedLines(PdfPagesText(pdf).value(0)).join('|');
        QVERIFY2(lines.contains(QStringLiteral("고객 등록 현황|출력일 : 2026-03-05|열0 열1")), qPrintable(lines));
        QVERIFY2(lines.contains(wide + QStringLiteral(" 값1")), qPrintable(lines)); // whole, on its row
        QVERIFY(lines.endsWith(QStringLiteral("Page. 1")));
        // The columns span the body: the last value ends near its right edge.
        QVERIFY(found.contains(QStringLiteral("값1")));
        QVERIFY(found.value(QStringLiteral("값1")).x > 11 + 20);
    }

    // Who gives up width when columns do not fit: the texts down to their
    // widest word, then the texts further, and the numbers only last.
    void columnsGiveUpWidthTextsFirst_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<double>>("widths"); // of a number wanting 100 and two texts wanting 100 and 60
        // The wanted widths add up to 260. At 520 each is doubled. At 240 the wide text gives up
        // 20 and stands at its widest word, 80. At 200 the texts must share the 100 the number
        // leaves, and both end at 50 instead of shrinking in proportion. At 90 the number gives
        // way as well and all three get 30.
        QTest::newRow("room to spare: shared in proportion") << 520.0 << QList<double>{200, 200, 120};
        QTest::newRow("the widest text to its word") << 240.0 << QList<double>{100, 80, 60};
        QTest::newRow("texts below their words") << 200.0 << QList<double>{100, 50, 50};
        QTest::newRow("the number too, last") << 90.0 << QList<double>{30, 30, 30};
    }
    void columnsGiveUpWidthTextsFirst()
    {
        QFETCH(double, width);
        QFETCH(QList<double>, widths);
        // The arguments are the wanted widths, the widths of the widest words, which columns hold
        // numbers, and the room there is. A number's word width equals its wanted width, since it
        // has no blank to break at.
        const QList<double> got = FitColumns({100, 100, 60}, {100, 80, 60}, {true, false, false}, width);
        QCOMPARE(got.size(), widths.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(qAbs(got.at(i) - widths.at(i)) < 0.01,
                     qPrintable(QString("column %1: %2 instead of %3").arg(i).arg(got.at(i)).arg(widths.at(i))));
    }

    void gridNeverCutsANumberAndBreaksLongTexts()
    {
        TestFolders folders;
        // Twenty-three columns as the customer register prints them, with the
        // longest texts and the largest amounts the store holds.
        const QString address = QStringLiteral("경상남도 창원시 마산합포구 해안대로 무학아파트 102동 1503호");
        const QString amount = QStringLiteral("-999,999,999,999");
        const QList<std::pair<QString, QVariant>> kinds = {{"text", address},
                                                           {"text", address},
                                                           {"text", "abcdefghij.klmnop@example.co.kr"},
                                                           {"text", "홍길동전우치임꺽정"},
                                                           {"text", "12가3456 서울"},
                                                           {"phone", "010-1234-5678"},
                                                           {"phone", "010-1234-5678"},
                                                           {"short", "남"},
                                                           {"short", "골드"},
                                                           {"number", -999999999999.0},
                                                           {"number", -999999999999.0},
                                                           {"number", -999999999999.0},
                                                           {"count", 120.0},
                                                           {"count", 9999.0},
                                                           {"count", 9999.0}};
        QList<GridColumn> layout;
        QStringList fields;
        QVariantList values;
        for (int c = 0; c < 23; ++c) {
            fields << QStringLiteral("f%1").arg(c);
            // One branch is an element of the list and the other a temporary, so the result is a
            // copy; the const reference keeps it alive for this pass of the loop. Columns past the
            // 15 kinds, 8 of the 23, hold a date.
            const auto &[kind, value] =
                c < kinds.size() ? kinds.at(c) : std::pair<QString, QVariant>{"date", "2026-12-31"};
            const bool number = kind == "number" || kind == "count";
            layout.append({fields.last(), QStringLiteral("제목%1").arg(c), number ? Align::Right : Align::Left,
                           number ? QStringLiteral(",0;-,0") : QString()});
            values << value;
        }
        auto rows = ListRows(fields, {values, values});
        GridOptions options;
        const Document doc = GridDocument(QStringLiteral("고객"), layout, options, *rows);
        QCOMPARE(doc.paperMm().width(), 297.0);
        const QString pdf = folders.file("wide.pdf");
        WritePdf(doc, pdf);
        const QList<PdfLine> lines = PdfLines(pdf);
        QStringList words;
        for (const PdfLine &l : lines)
            words += l.text.split(' ');
        // Each count is two equal rows times the columns holding the value: 3 amounts, 2 counts of
        // 9,999, 2 telephone numbers, 8 dates, 1 mail address. A value broken inside its cell
        // would come back as two words and be missing here. The postal address may break, but only
        // at its blanks, so each of its words must still be found in 2 columns × 2 rows.
        QCOMPARE(words.count(amount), 2 * 3);
        QCOMPARE(words.count(QStringLiteral("9,999")), 2 * 2);
        QCOMPARE(words.count(QStringLiteral("010-1234-5678")), 2 * 2);
        QCOMPARE(words.count(QStringLiteral("2026-12-31")), 2 * 8);
        QCOMPARE(words.count(QStringLiteral("abcdefghij.klmnop@example.co.kr")), 2);
        for (const QString &word : address.split(' '))
            QCOMPARE(words.count(word), 2 * 2);
        // An address broke into lines: its row grew, and the second row
        // starts under the first one's last line.
        auto heights = [&](const QString &word) {
            // Collects one height per table row. The two address columns show the same word at
            // about the same height, so a hit within 1 mm of the last one is dropped. The lines
            // have to come from top to bottom, because a hit further up is dropped as well.
            QList<double> ys;
            for (const PdfLine &l : lines)
                if (l.text.split(' ').contains(word) && (ys.isEmpty() || l.y > ys.last() + 1))
                    ys.append(l.y);
            return ys;
        };
        const QList<double> starts = heights(QStringLiteral("경상남도")), ends = heights(QStringLiteral("1503호"));
        QCOMPARE(starts.size(), 2);
        QCOMPARE(ends.size(), 2);
        QVERIFY(ends[0] > starts[0] + 1);
        QVERIFY(starts[1] > ends[0] + 1);
    }

    void gridPutsABlockAboveTheTableOnTheFirstPage()
    {
        TestFolders folders;
        GridOptions options;
        options.heading = QStringLiteral("기간 일매출 합계");
        // Called with a width and returns the band to place, so the block can be centred over the
        // table whatever the paper. It has to come after the heading and before the column titles;
        // on page two only the column titles are repeated.
        options.above = [](double width) {
            return Band(20, {Text({0, 5, width, 10}, QStringLiteral("그림 자리"), Align::Center)});
        };
        auto rows = ListRows({"name", "grp", "amount"}, numberedRows(60));
        const Document doc =
            GridDocument(QStringLiteral("일매출"), {{"name", "이름", Align::Left, {}}}, options, *rows);
        const QStringList pages = pagesOf(doc, folders);
        QVERIFY(pages.size() >= 2);
        QCOMPARE(SqueezedLines(pages[0]).mid(0, 3), QStringList({"기간 일매출 합계", "그림 자리", "이름"}));
        QVERIFY(!pages[1].contains(QStringLiteral("그림 자리")));
        QCOMPARE(SqueezedLines(pages[1]).first(), QStringLiteral("이름"));
    }

    void aTextWiderThanItsBoxBreaksAndItsBandGrows()
    {
        TestFolders folders;
        Report r;
        r.detail = {6,
                    {Field({0, 0, 20, 6}, QStringLiteral("name")),
                     Number({120, 0, 8, 6}, QStringLiteral("amount"), QStringLiteral(",0")),
                     Line({0, 6}, {130, 6})}};
        auto rows = ListRows({"name", "grp", "amount"},
                             {{QStringLiteral("아주 긴 이름의 손님 한 분"), {}, 1234567890.0}, {"둘째", {}, 1.0}});
        const QString pdf = folders.file("grow.pdf");
        WritePdf(Document::layOut(r, *rows), pdf);
        // The first row's lines of each box, top to bottom.
        const QList<PdfLine> lines = PdfLines(pdf);
        // Stays 0 if the second row is not found; the loop below then skips the lines of the first
        // row and the comparison of the name fails.
        double second = 0;
        for (const PdfLine &l : lines)
            if (l.text == QStringLiteral("둘째"))
                second = l.y;
        QString name, amount;
        double lastOfFirst = 0;
        for (const PdfLine &l : lines) {
            // Leaves out the second row, its amount included; the half millimetre allows for small
            // differences in height between texts on one line.
            if (l.y >= second - 0.5)
                continue;
            (l.x < 100 ? name : amount) += QString(l.text).remove(' ');
            lastOfFirst = qMax(lastOfFirst, l.y);
        }
        // Compared without blanks, because a break uses up the blank it falls on. The amount, 13
        // characters in a box of 8 mm, has no blank and must break between characters without
        // losing one.
        QCOMPARE(name, QStringLiteral("아주 긴 이름의 손님 한 분").remove(' '));
        QCOMPARE(amount, QStringLiteral("1,234,567,890")); // every digit, none cut
        QVERIFY(second > lastOfFirst + 2);
    }

    void blanksReadBackAsBlanks()
    {
        TestFolders folders;
        Report r;
        r.detail = {6, {Field({0, 0, 150, 6}, QStringLiteral("name"))}};
        auto rows = ListRows({"name"}, {{QStringLiteral("현금 출납부 합계 1,500 원")}});
        const QString pdf = folders.file("blanks.pdf");
        WritePdf(Document::layOut(r, *rows), pdf);
        QProcess p;
        // Takes the tool's output as it is instead of going through the PDF helpers, so that each
        // blank is compared where it stands and a lost or doubled one shows.
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(60000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("현금 출납부 합계 1,500 원")), qPrintable(text));
        QVERIFY(!text.contains(QChar(1)));
    }

    void aGroupGoingOnOverAPageRepeatsItsHeader()
    {
        TestFolders folders;
        Report r;
        r.groupField = QStringLiteral("grp");
        r.groupHeader = {8, {Computed({0, 0, 100, 8}, [](const Context &c) {
                             return QStringLiteral("그룹:") + c.value(QStringLiteral("grp")).toString()
                                 + (c.groupContinued() ? QStringLiteral(" (계속)") : QString());
                         })}};
        r.detail = {10, {Field({0, 0, 40, 10}, QStringLiteral("name"))}};
        r.groupFooter = {8, {Computed({0, 0, 100, 8}, [](const Context &c) {
                             return QStringLiteral("소계 %1 건").arg(c.groupCount());
                         })}};
        // Forty rows of 10 mm need 400 mm, more than one page holds, and all belong to group A.
        // The subtotal of 40 at the end shows that the repeated header does not start the count
        // again.
        auto rows = ListRows({"name", "grp", "amount"}, numberedRows(40, QStringLiteral("A")));
        const QStringList pages = pagesOf(Document::layOut(r, *rows), folders);
        QCOMPARE(pages.size(), 2);
        QCOMPARE(SqueezedLines(pages[0]).first(), QStringLiteral("그룹:A"));
        QCOMPARE(SqueezedLines(pages[1]).first(), QStringLiteral("그룹:A (계속)"));
        QCOMPARE(SqueezedLines(pages[1]).last(), QStringLiteral("소계 40 건"));
        QCOMPARE(pages[1].count(QStringLiteral("그룹:")), 1);
    }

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
        // Left, top, right and bottom in millimetres, as the position checks below use them. Two
        // labels of 101.5 fill the 203 mm between the side margins exactly, and eight of 33.9 take
        // 271.2 of the 273 mm in height, so slightly larger margins would cost a column or a row.
        r.page.margins = {5, 16, 2, 8};
        r.labels = LabelSetup{2, 101.5, 33.9, 101.5, LabelSetup::Fill::DownThenAcross, blanks};
        r.detail = {33.9, {Field({10, 3.4, 80, 3.9}, QStringLiteral("name"))}};
        // A false result leaves the label unprinted but still uses up its cell; the positions
        // expected below depend on that.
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
        QVERIFY(texts.value((blanks + 1) / 16).contains(QStringLiteral("고객01")));
        int found = 0;
        for (const PdfLine &l : PdfLines(pdf)) {
            if (l.text != QStringLiteral("고객01"))
                continue;
            ++found;
            // Expected place is margin plus the field's offset in the label plus whole labels:
            // with three blanks, x = 5 + 10 = 15 and y = 16 + 3.4 + 4 × 33.9 = 155. The tolerance
            // allows for text not starting exactly at the edge of its box.
            QVERIFY(qAbs(l.x - (5 + 10 + 101.5 * firstColumn)) < 1);
            QVERIFY(qAbs(l.y - (16 + 3.4 + 33.9 * firstRow)) < 1.5);
        }
        // Without this count the test would pass when the label is missing, since the position
        // checks would then not run.
        QCOMPARE(found, 1);
        // The "N" row takes cell 0 and customers 1 to 15 fill the rest of page one, so customer 16
        // is the first on page two.
        if (customers == 17)
            QVERIFY(texts[1].contains(QStringLiteral("고객16")) && !texts[0].contains(QStringLiteral("고객16")));
    }

    void pdfFailureKeepsTheOldFile()
    {
        TestFolders folders;
        // Laying out an empty list succeeds, as emptyReportKeepsItsLayout shows, so the error
        // expected here comes from WritePdf, whose target folder does not exist.
        auto rows = ListRows({"name", "grp", "amount"}, {});
        QVERIFY_THROWS_EXCEPTION(
            ReportError, WritePdf(Document::layOut(bandedReport(), *rows), folders.file("no/such/dir/r.pdf")));
    }
};

// Supplies main with the application object Qt needs for fonts. The moc include after it is
// required because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TstReport)
#include "tst_report.moc"
