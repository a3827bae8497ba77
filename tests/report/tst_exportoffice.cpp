#include "report/Export.h"

#include "support/ExportReadBack.h"
#include "support/FileBytes.h"
#include "support/PdfText.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>
#include <functional>

using namespace kivotra;
using namespace kivotra::report;
using namespace kivotra::test;

// Every export of an analysis set with hostile cells, opened by LibreOffice
// as a shop's spreadsheet opens it: converted headless and compared cell by
// cell with what the operator must see.

namespace {

const QList<ExportColumn> Columns = {
    {"Gono", "고객번호", {}}, {"Bigo", "비고", {}}, {"GDate", "거래일", {}}, {"OutPay", "판매금액", ",0;-,0"}};

// Words beyond a workbook cell's 32,767 characters.
const QString Long = QStringLiteral("가나다라 ").repeated(6600).trimmed();

const QList<QVariantList> Rows = {
    {"00012", "=HYPERLINK(\"http://evil\",\"클릭\")", "2026-03-05", 158000.0},
    {"03700", "=cmd|' /C calc'!A0", "2026-12-31", -1234567.0},
    {"0003", "+1", "2026-01-01", 0.0},
    {"1/2", "-2", "2026-02-28", 35000000.0},
    {"TRUE", "@SUM(A1)", "", QVariant()},
    {"a", "첫줄\r\n둘째줄", "2026-03-05", 1.0},
    {"{중괄호}", "<b>태그</b> & \\역슬래시", "2026-03-05", 2.0},
    {"_x0041_", Long, "2026-03-05", 3.0},
};

// Converts the file with soffice; returns the converted file's bytes.
QByteArray convert(const QString &file, const QString &to, const QStringList &options = {})
{
    QTemporaryDir profile, out;
    QProcess soffice;
    soffice.setProcessChannelMode(QProcess::MergedChannels);
    soffice.start(
        QStringLiteral("soffice"),
        QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), "--headless"}
            + options + QStringList{"--convert-to", to, "--outdir", out.path(), file});
    if (!soffice.waitForFinished(180000) || soffice.exitCode() != 0) {
        qWarning() << "soffice:" << soffice.readAll();
        return {};
    }
    const QStringList made = QDir(out.path()).entryList(QDir::Files);
    return made.isEmpty() ? QByteArray() : readFile(QDir(out.path()).filePath(made.first()));
}

QList<QStringList> cellsOf(const QByteArray &csv)
{
    return readCsv(QString::fromUtf8(csv.startsWith("\xEF\xBB\xBF") ? csv.mid(3) : csv));
}

QString exported(const TestFolders &folders, ExportFormat format)
{
    const QString path = folders.file("hostile." + ExportExtension(format));
    auto rows = ListRows({"Gono", "Bigo", "GDate", "OutPay"}, Rows);
    ExportRows(path, format, Columns, *rows, QStringLiteral("기간 거래 현황"));
    return path;
}

// The rows as the spreadsheet must show them, the title row first; where
// a format keeps types, exactly the texts and numbers exported.
QList<QStringList> shownRows(const QStringList &amounts, const QString &longText,
                             const std::function<QString(const QString &)> &text = {})
{
    QList<QStringList> rows = {{"고객번호", "비고", "거래일", "판매금액"}};
    for (int i = 0; i < Rows.size(); ++i) {
        const QVariantList &r = Rows.at(i);
        QStringList row;
        for (int c = 0; c < 3; ++c) {
            QString t = r.at(c).toString().replace("\r\n", "\n");
            if (c == 1 && t == Long)
                t = longText;
            row << (text ? text(t) : t);
        }
        rows << (row << amounts.at(i));
    }
    return rows;
}

// What Writer makes of a file, read from its flat XML document: the cells'
// paragraph style, the character styles of the spans in the first row and
// in the others, and each table's rows of cell styles with the sides each
// cell style draws a line on ("tlbr").
struct WriterDocument {
    QString face, size;
    QStringList bold, titleSpans, cellSpans;
    QHash<QString, QString> lines;
    QList<QList<QStringList>> tables;
};

WriterDocument readByWriter(const QString &file)
{
    WriterDocument document;
    QXmlStreamReader xml(convert(file, "fodt"));
    QString style;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView name = xml.qualifiedName();
        if (name == u"style:style") {
            style = a.value("style:family").toString() + u'/' + a.value("style:name").toString();
        } else if (name == u"style:text-properties") {
            if (style == u"paragraph/Standard")
                document.face = a.value("style:font-name").toString(),
                document.size = a.value("fo:font-size").toString();
            if (style.startsWith(u"text/") && a.value("fo:font-weight") == u"bold")
                document.bold << style.mid(5);
        } else if (name == u"style:table-cell-properties") {
            QString &sides = document.lines[style.mid(style.indexOf(u'/') + 1)];
            const QList<std::pair<const char *, const char *>> borders = {{"fo:border", "tlbr"},
                                                                          {"fo:border-top", "t"},
                                                                          {"fo:border-left", "l"},
                                                                          {"fo:border-bottom", "b"},
                                                                          {"fo:border-right", "r"}};
            for (const auto &[attribute, drawn] : borders)
                if (a.hasAttribute(attribute) && a.value(attribute) != u"none")
                    sides += QLatin1String(drawn);
        } else if (name == u"table:table") {
            document.tables.append(QList<QStringList>());
        } else if (name == u"table:table-row") {
            document.tables.last().append(QStringList());
        } else if (name == u"table:table-cell") {
            document.tables.last().last().append(a.value("table:style-name").toString());
        } else if (name == u"text:span" && !document.tables.isEmpty()) {
            const bool title = document.tables.size() == 1 && document.tables.first().size() == 1;
            (title ? document.titleSpans : document.cellSpans) << a.value("text:style-name").toString();
        }
    }
    if (xml.hasError())
        qWarning() << "fodt:" << xml.errorString();
    return document;
}
} // namespace

class TstExportOffice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable("soffice").isEmpty(),
                 "soffice is missing: scripts/install-deps.sh installs libreoffice-calc and libreoffice-writer");
    }

    void calcReadsEveryCell_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("filter"); // how the operator opens it in Calc
        QTest::addColumn<QList<QStringList>>("shown");
        const QString note = QStringLiteral(" …(%1자 중 이하 생략)").arg(Long.size());
        // The workbook keeps every type: leading zeros, "1/2", "TRUE" and
        // formula starts stay texts, dates are dates under their format,
        // amounts numbers under "#,##0"; a text too long for a cell is cut
        // with a note.
        QTest::newRow("xlsx") << int(ExportFormat::Xlsx) << QString()
                              << shownRows({"158,000", "-1,234,567", "0", "35,000,000", "", "1", "2", "3"},
                                           Long.left(32767 - note.size()) + note);
        // HTML: every text cell in the text format, amounts plain numbers.
        QTest::newRow("htm") << int(ExportFormat::Html) << QStringLiteral("calc_HTML_WebQuery")
                             << shownRows({"158000", "-1234567", "0", "35000000", "", "1", "2", "3"}, Long);
        // CSV has no types (the save dialog says so): Calc reads numbers
        // where it sees them, leading zeros lost; a formula start never
        // becomes a formula, its apostrophe shows.
        QList<QStringList> csv =
            shownRows({"158000", "-1234567", "0", "35000000", "", "1", "2", "3"}, Long, [](const QString &t) {
                return QStringLiteral("=+-@").contains(t.left(1)) && !t.isEmpty() ? "'" + t : t;
            });
        csv[1][0] = "12", csv[2][0] = "3700", csv[3][0] = "3";
        QTest::newRow("csv") << int(ExportFormat::Csv)
                             << QStringLiteral("Text - txt - csv (StarCalc):44,34,76,1,,0,false,false") << csv;
        // The tab-separated text, as Calc's (and Excel's) text import reads
        // it: the same, a line break inside a cell a blank.
        QList<QStringList> txt = csv;
        txt[6][1] = QStringLiteral("첫줄  둘째줄");
        QTest::newRow("txt") << int(ExportFormat::Text)
                             << QStringLiteral("Text - txt - csv (StarCalc):9,34,76,1,,0,false,false") << txt;
    }
    void calcReadsEveryCell()
    {
        QFETCH(int, format);
        QFETCH(QString, filter);
        QFETCH(QList<QStringList>, shown);
        TestFolders folders;
        const QString path = exported(folders, ExportFormat(format));
        const QByteArray csv = convert(path, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true",
                                       filter.isEmpty() ? QStringList() : QStringList{"--infilter=" + filter});
        QVERIFY(!csv.isEmpty());
        const QList<QStringList> cells = cellsOf(csv);
        QCOMPARE(cells.size(), shown.size());
        // Calc's HTML reader breaks a text of more than 16k characters into
        // lines of its own: such a cell is compared without line breaks.
        auto read = [&](int r, int c) {
            const QString cell = cells.at(r).value(c);
            return cell.size() > 16000 ? QString(cell).remove('\n') : cell;
        };
        for (int r = 0; r < shown.size(); ++r)
            for (int c = 0; c < shown.at(r).size(); ++c)
                QVERIFY2(read(r, c) == shown.at(r).at(c),
                         qPrintable(QString("row %1 column %2: %3 (%4 characters) instead of %5 (%6)")
                                        .arg(r)
                                        .arg(c)
                                        .arg(read(r, c).right(60))
                                        .arg(read(r, c).size())
                                        .arg(shown.at(r).at(c).right(60))
                                        .arg(shown.at(r).at(c).size())));
    }

    // Writer opens the RTF table and reads every cell, its line break
    // included.
    void writerReadsTheRtfTable()
    {
        TestFolders folders;
        const QString path = exported(folders, ExportFormat::Rtf);
        const QString text = QString::fromUtf8(convert(path, "txt:Text (encoded):UTF8"));
        QVERIFY(!text.isEmpty());
        QStringList expected;
        for (const QStringList &row :
             shownRows({"158,000", "-1,234,567", "0", "35,000,000", "", "1", "2", "3"}, Long))
            expected += row.join('\n').split('\n');
        QStringList lines = text.split(QRegularExpression("\r?\n"));
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QCOMPARE(lines, expected);
    }

    // Writer gives the cells Gulim at 9 pt through the paragraph style and
    // keeps no formatting of their own on them (what it keeps per cell it
    // also saves per cell, and a register has a quarter million); the title
    // row stays bold.
    void writerKeepsNoFormattingOnTheCells()
    {
        TestFolders folders;
        const WriterDocument document = readByWriter(exported(folders, ExportFormat::Rtf));
        QCOMPARE(document.tables.size(), 1);
        QCOMPARE(document.tables.first().size(), Rows.size() + 1);
        QCOMPARE(document.face, QStringLiteral("굴림"));
        QCOMPARE(document.size, QStringLiteral("9pt"));
        QCOMPARE(document.cellSpans, QStringList());
        QCOMPARE(document.titleSpans.size(), Columns.size());
        for (const QString &span : document.titleSpans)
            QVERIFY2(document.bold.contains(span), qPrintable(span));
    }

    // Every side of every cell has a line, the cell's own or its
    // neighbour's, across the tables the rows are parted into.
    void writerDrawsTheWholeGrid()
    {
        TestFolders folders;
        QList<QVariantList> data;
        for (int i = 0; i < 45; ++i)
            data.append(
                {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("홍길동"), i * 1000.0});
        const QString path = folders.file("grid.rtf");
        auto rows = ListRows({"Gono", "gName", "OutPay"}, data);
        ExportRows(path, ExportFormat::Rtf,
                   {{"Gono", "고객번호", {}}, {"gName", "성명", {}}, {"OutPay", "금액", ",0"}}, *rows);
        const WriterDocument document = readByWriter(path);
        QVERIFY(document.tables.size() > 1);
        int read = 0;
        for (const QList<QStringList> &table : document.tables) {
            auto sides = [&](int r, int c) { return document.lines.value(table.at(r).at(c)); };
            for (int r = 0; r < table.size(); ++r) {
                QCOMPARE(table.at(r).size(), 3);
                for (int c = 0; c < 3; ++c) {
                    const QString own = sides(r, c);
                    const bool top = own.contains('t') || (r > 0 && sides(r - 1, c).contains('b'));
                    const bool bottom =
                        own.contains('b') || (r + 1 < table.size() && sides(r + 1, c).contains('t'));
                    const bool left = own.contains('l') || (c > 0 && sides(r, c - 1).contains('r'));
                    const bool right = own.contains('r') || (c < 2 && sides(r, c + 1).contains('l'));
                    QVERIFY2(top && bottom && left && right,
                             qPrintable(QString("row %1 column %2: %3").arg(read + r).arg(c).arg(own)));
                }
            }
            read += table.size();
        }
        QCOMPARE(read, data.size() + 1);
    }

    // A table too wide for the page at the export's size, printed by Writer
    // in the face it has (the export's own is not installed everywhere): the
    // font shrinks to fit the page, and every code and amount still prints
    // whole on its line, none broken inside its cell.
    void writerPrintsAWideTableWithEveryNumberWhole()
    {
        TestFolders folders;
        QStringList fields;
        QList<ExportColumn> columns;
        for (int c = 0; c < 15; ++c) {
            fields << QStringLiteral("f%1").arg(c);
            const bool amount = c % 3 == 2;
            columns.append({fields.last(),
                            amount ? QStringLiteral("금액%1").arg(c) : QStringLiteral("번호%1").arg(c),
                            amount ? QStringLiteral(",0") : QString()});
        }
        QList<QVariantList> data;
        QStringList expected;
        for (int r = 0; r < 3; ++r) {
            QVariantList row;
            for (int c = 0; c < 15; ++c) {
                if (c % 3 == 2) {
                    row << 1234567000.0 + r;
                    expected << QStringLiteral("1,234,567,00%1").arg(r);
                } else {
                    row << QStringLiteral("%1").arg(r * 100 + c + 1, 8, 10, QLatin1Char('0'));
                    expected << row.last().toString();
                }
            }
            data << row;
        }
        const QString path = folders.file("wide.rtf");
        auto rows = ListRows(fields, data);
        ExportRows(path, ExportFormat::Rtf, columns, *rows);
        const QString pdf = folders.file("wide.pdf");
        {
            QFile out(pdf);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(convert(path, "pdf"));
        }
        const QStringList pages = PdfPagesText(pdf);
        QVERIFY(!pages.isEmpty());
        QStringList words;
        for (const QString &page : pages)
            words << page.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        for (const QString &value : expected)
            QVERIFY2(words.contains(value), qPrintable(value + " is not whole in:\n" + pages.join("\f")));
    }
};

QTEST_MAIN(TstExportOffice)
#include "tst_exportoffice.moc"
