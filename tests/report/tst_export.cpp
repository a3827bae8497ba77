#include "report/Export.h"

#include "support/ExportReadBack.h"
#include "support/FileBytes.h"
#include "support/TestFolders.h"

#include <QDate>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

using namespace kivotra;
using namespace kivotra::report;
using namespace kivotra::test;

namespace {

// Field, caption and number mask; the part of the mask after the semicolon is for negative values.
const QList<ExportColumn> Columns = {{"name", "이름", {}}, {"note", "내용", {}}, {"pay", "금액", ",0;-,0"}};
// Comma and quotes test CSV, braces and backslash test RTF, and the line break tests each format
// that ends rows with one. The null amount has to stay blank and not turn into 0.
const QList<QVariantList> Rows = {
    {"홍길동", "쉼표, \"따옴표\"", 1234567.0},
    {"김{철}수\\", "줄\r\n바꿈", QVariant()},
    {"이영희", "", -500.0},
};
// What a grid shows for the rows above.
const QList<QStringList> Shown = {
    {"이름", "내용", "금액"},
    {"홍길동", "쉼표, \"따옴표\"", "1,234,567"},
    {"김{철}수\\", "줄\r\n바꿈", ""},
    {"이영희", "", "-500"},
};

QByteArray exported(const TestFolders &folders, ExportFormat format, const QList<QVariantList> &data = Rows)
{
    const QString path = folders.file("list." + ExportExtension(format));
    auto rows = ListRows({"name", "note", "pay"}, data);
    ExportRows(path, format, Columns, *rows, QStringLiteral("목록 <1>"));
    return readFile(path);
}

// Cells a spreadsheet would take for something else: formula starts, leading
// zeros, a fraction, a boolean.
const QList<QVariantList> Hostile = {
    {"00012", "=HYPERLINK(\"http://x\",\"y\")", -500.0},
    {"03700", "+1", 1234.0},
    {"1/2", "-2", 0.0},
    {"TRUE", "@SUM(A1)", QVariant()},
    {"0003", "\tx", 35000000.0},
    {"a", "\rline", 1.0},
};

// Fails after handing out the given number of rows, as a query that breaks
// while it is read.
class BreakingRows final : public RowSource {
public:
    QStringList fields() const override { return {"name", "note", "pay"}; }
    bool next() override
    {
        // m_row starts at -1, so the first two calls give rows 0 and 1 and the third throws. Rows
        // have then already been handed to the export.
        if (++m_row == 2)
            throw ReportError(QStringLiteral("읽기 실패"));
        return true;
    }
    QVariant value(int) const override { return QStringLiteral("x"); }

private:
    int m_row = -1;
};

} // namespace

class TstExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("result");
        QTest::newRow("kept") << "list.csv" << 1 << "list.csv";
        QTest::newRow("kept in any case") << "LIST.CSV" << 1 << "LIST.CSV";
        QTest::newRow("appended") << "list" << 1 << "list.csv";
        // Ends in the letters of the extension, but without a dot they belong to the name.
        QTest::newRow("extension without its dot") << "mycsv" << 1 << "mycsv.csv";
        // A different extension is kept and the right one put behind it, not swapped.
        QTest::newRow("other extension") << "list.txt" << 4 << "list.txt.xlsx";
        QTest::newRow("html") << "a.b" << 2 << "a.b.htm";
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(int, filter);
        QFETCH(QString, result);
        QCOMPARE(ExportFileName(name, ExportFormatAt(filter)), result);
    }

    void textIsTabSeparatedWithCrlf()
    {
        TestFolders folders;
        const QByteArray bytes = exported(folders, ExportFormat::Text);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // Korean Excel reads it as UTF-8
        const QString text = QString::fromUtf8(bytes.mid(3));
        QCOMPARE(text.count(QStringLiteral("\r\n")), 4); // the break inside a cell became a blank
        QStringList lines = text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.takeLast(), QString());
        for (int i = 0; i < Shown.size(); ++i) {
            QStringList expected = Shown.at(i);
            expected.replaceInStrings(QStringLiteral("\r\n"), QStringLiteral("  "));
            QCOMPARE(lines.at(i).split(QLatin1Char('\t')), expected);
        }
    }

    void csvReadsBack()
    {
        TestFolders folders;
        const QByteArray bytes = exported(folders, ExportFormat::Csv);
        // The UTF-8 byte order mark takes three bytes, which mid(3) drops before the text is read
        // back.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(readCsv(QString::fromUtf8(bytes.mid(3))), Shown);
    }

    void htmlParsesWithEscapedCells()
    {
        TestFolders folders;
        const QByteArray bytes = exported(folders, ExportFormat::Html);
        QVERIFY(bytes.contains("<meta charset=\"utf-8\"/>"));
        // An XML parser is stricter than a browser: a bare "<" in the title or an unclosed tag
        // ends in hasError below.
        QXmlStreamReader xml(bytes);
        QList<QStringList> cells;
        QString title;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"tr")
                cells.append(QStringList());
            else if (xml.isStartElement() && (xml.name() == u"td" || xml.name() == u"th"))
                cells.last().append(xml.readElementText());
            else if (xml.isStartElement() && xml.name() == u"title")
                title = xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(title, QStringLiteral("목록 <1>"));
        // A line break in a cell is a character reference of the cell.
        QList<QStringList> expected = Shown;
        for (QStringList &row : expected)
            row.replaceInStrings(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(cells, expected);
    }

    void rtfEscapesHangulAndControlCharacters()
    {
        TestFolders folders;
        const QByteArray rtf = exported(folders, ExportFormat::Rtf);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.contains("\\fcharset129"));
        // 홍 U+D64D and 길 U+AE38 lie above 0x7FFF: signed 16-bit, negative.
        QVERIFY(rtf.contains("\\u-10675?\\u-20936?"));
        // 김 is U+AE40, and 44608 - 65536 = -20928. The "?" after each number is what a reader
        // without Unicode shows. Braces and backslash from the cell get a backslash so that they
        // do not act as RTF syntax.
        QVERIFY(rtf.contains("\\u-20928?\\{\\u-13152?\\}\\u-15848?\\\\"));
        QVERIFY(rtf.contains("1,234,567"));
        for (const char c : rtf)
            QVERIFY(uchar(c) < 0x80);
        // count('{') also finds the escaped braces, so these are subtracted; the group braces that
        // remain have to balance.
        QCOMPARE(rtf.count('{') - rtf.count("\\{"), rtf.count('}') - rtf.count("\\}"));
    }

    void workbookKeepsNumbers()
    {
        TestFolders folders;
        QVERIFY(!exported(folders, ExportFormat::Xlsx).isEmpty());
        const QString sheet = QString::fromUtf8(zipEntry(folders.file("list.xlsx"), "xl/worksheets/sheet1.xml"));
        // The cell holds the bare number and the thousands separator comes from the style, so the
        // sheet can still calculate with it.
        QVERIFY(sheet.contains(QStringLiteral("<v>1234567</v>")));
        QVERIFY(sheet.contains(QStringLiteral("<v>-500</v>")));
        QVERIFY(sheet.contains(QStringLiteral("홍길동")));
        const QString styles = QString::fromUtf8(zipEntry(folders.file("list.xlsx"), "xl/styles.xml"));
        QVERIFY(styles.contains(QStringLiteral("#,##0")));
    }

    void csvKeepsFormulaStartsText()
    {
        TestFolders folders;
        const QByteArray bytes = exported(folders, ExportFormat::Csv, Hostile);
        const QList<QStringList> records = readCsv(QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(records.size(), Hostile.size() + 1);
        const QStringList notes = {
            "'=HYPERLINK(\"http://x\",\"y\")", "'+1", "'-2", "'@SUM(A1)", "'\tx", "'\rline"};
        const QStringList names = {"00012", "03700", "1/2", "TRUE", "0003", "a"}; // as they are
        const QStringList pays = {"-500", "1,234", "0", "", "35,000,000", "1"};   // numbers stay numbers
        for (int i = 0; i < notes.size(); ++i)
            QCOMPARE(records.at(i + 1), QStringList({names.at(i), notes.at(i), pays.at(i)}));
    }

    void htmlMarksTextCellsAsText()
    {
        TestFolders folders;
        const QByteArray html = exported(folders, ExportFormat::Html, Hostile);
        QVERIFY(html.contains("td.t { mso-number-format: \"\\@\"; }"));
        QVERIFY(html.contains(
            "<td class=\"t\">00012</td><td class=\"t\">=HYPERLINK(&quot;http://x&quot;,&quot;y&quot;)</td>"
            "<td align=\"right\">-500</td>"));
        QVERIFY(html.contains("<td class=\"t\">1/2</td><td class=\"t\">-2</td><td align=\"right\">0</td>"));
        // A blank amount is an empty text cell, no number.
        QVERIFY(html.contains("<td class=\"t\">TRUE</td><td class=\"t\">@SUM(A1)</td><td class=\"t\"></td>"));
    }

    void workbookSizesColumnsAndKeepsDatesAndTexts()
    {
        TestFolders folders;
        const QString path = folders.file("typed.xlsx");
        const QString longText = QString(40000, QChar(0xAC00));
        auto rows = ListRows({"day", "pay", "note"},
                             {{"2026-03-05", 35000000.0, "_x0041_ 그대로"}, {"2026-13-01", 1.0, longText}});
        ExportRows(path, ExportFormat::Xlsx, {{"day", "거래일", {}}, {"pay", "금액", ",0"}, {"note", "비고", {}}},
                   *rows);
        const QString sheet = QString::fromUtf8(zipEntry(path, "xl/worksheets/sheet1.xml"));
        // 35,000,000 is ten characters: its column is wider than that.
        const QRegularExpressionMatch pay =
            QRegularExpression("<col min=\"2\" max=\"2\" width=\"([0-9.]+)\"").match(sheet);
        QVERIFY2(pay.hasMatch(), qPrintable(sheet.left(600)));
        QVERIFY(pay.captured(1).toDouble() >= 11);
        // A date is the day's serial number under a date format; a text
        // that is no date stays a text.
        const int serial = QDate(1899, 12, 30).daysTo(QDate(2026, 3, 5));
        const QRegularExpressionMatch day =
            QRegularExpression(QString("<c r=\"A2\" s=\"(\\d+)\"><v>%1</v></c>").arg(serial)).match(sheet);
        QVERIFY2(day.hasMatch(), qPrintable(sheet.mid(sheet.indexOf("<sheetData"), 400)));
        const QString styles = QString::fromUtf8(zipEntry(path, "xl/styles.xml"));
        QVERIFY(styles.contains("formatCode=\"yyyy-mm-dd\""));
        QVERIFY(sheet.contains("2026-13-01"));
        QVERIFY(sheet.contains("_x005F_x0041_ 그대로"));
        // The text too long for a cell is cut with a note; the rest is there.
        QVERIFY(sheet.contains(QString(100, QChar(0xAC00)) + " …(40000자 중 이하 생략)"));
    }

    void rtfFitsThePage_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("paperWidth");
        QTest::newRow("three columns: portrait") << 3 << 11906;
        QTest::newRow("twenty-three columns: landscape") << 23 << 16838;
    }
    void rtfFitsThePage()
    {
        QFETCH(int, columns);
        QFETCH(int, paperWidth);
        TestFolders folders;
        QList<ExportColumn> layout;
        QStringList fields;
        QVariantList row;
        for (int c = 0; c < columns; ++c) {
            fields << QStringLiteral("f%1").arg(c);
            layout.append({fields.last(), QStringLiteral("항목%1").arg(c), c == 0 ? ",0" : QString()});
            row << (c == 0 ? QVariant(1234567.0)
                           : QVariant(QStringLiteral("경상남도 창원시 마산합포구 해안대로")));
        }
        row[columns - 1] = QStringLiteral("첫줄\r\n둘째줄");
        const QString path = folders.file("wide.rtf");
        auto rows = ListRows(fields, {row});
        ExportRows(path, ExportFormat::Rtf, layout, *rows);
        const QByteArray rtf = readFile(path);
        QVERIFY(rtf.contains("\\paperw" + QByteArray::number(paperWidth)));
        QCOMPARE(rtf.contains("\\landscape"), paperWidth > 11906);
        const int body = paperWidth - 2 * 567;
        const QRegularExpression cellx("\\\\cellx(\\d+)");
        int widest = 0;
        for (const QRegularExpressionMatch &m : cellx.globalMatch(QString::fromLatin1(rtf)))
            widest = qMax(widest, m.captured(1).toInt());
        QVERIFY(widest > body - 10 && widest <= body);
        QVERIFY(rtf.contains("\\u-13141?\\u-14076?\\line \\u-19368?\\u-13832?\\u-14076?")); // one break
    }

    void filterSpeaksKoreanAndSaysWhatKeepsTypes()
    {
        const QStringList entries = ExportFilter().split(";;");
        QCOMPARE(entries.size(), 5);
        for (const QString &entry : entries) {
            const QString said = entry.section('(', 0, 0);
            QVERIFY2(!said.contains(QRegularExpression("[A-Za-z]")), qPrintable(entry));
        }
        QVERIFY(entries.at(int(ExportFormat::Xlsx)).contains("형식 유지"));
        QVERIFY(entries.at(int(ExportFormat::Csv)).contains("형식 없음"));
    }

    void failureKeepsTheOldFile()
    {
        TestFolders folders;
        const QString path = folders.file("old.csv");
        writeFile(path, "old");
        for (ExportFormat format :
             {ExportFormat::Text, ExportFormat::Csv, ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Xlsx}) {
            // Each format needs a new source, because m_row is not set back.
            BreakingRows rows;
            QVERIFY_THROWS_EXCEPTION(ReportError, ExportRows(path, format, Columns, rows));
            QCOMPARE(readFile(path), QByteArray("old"));
        }
    }
};

QTEST_MAIN(TstExport)
#include "tst_export.moc"
