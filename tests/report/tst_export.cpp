/*
 * Exports one small list in each format and reads the file back, with a CSV reader, an XML parser,
 * the zip entries of the workbook or the raw bytes. The expected cells are those a grid would
 * show, adjusted where a format treats a line break in its own way. The last test lets the row
 * source fail midway and expects the old file to be untouched.
 */
#include "report/Export.h"

#include "support/ExportReadBack.h"
#include "support/FileBytes.h"
#include "support/TestFolders.h"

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

// The file stays in the folder as "list" plus the format's extension, so a test can open it again
// by name. The title has angle brackets for the HTML escaping.
QByteArray exported(const TestFolders &folders, ExportFormat format)
{
    const QString path = folders.file("list." + ExportExtension(format));
    auto rows = ListRows({"name", "note", "pay"}, Rows);
    ExportRows(path, format, Columns, *rows, QStringLiteral("목록 <1>"));
    return readFile(path);
}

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
        const QString text = QString::fromUtf8(exported(folders, ExportFormat::Text));
        QCOMPARE(text.count(QStringLiteral("\r\n")), 4); // the break inside a cell became a blank
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // The last row also ends with CRLF, so the split leaves an empty piece at the end, which
        // has to come off.
        QCOMPARE(lines.takeLast(), QString());
        for (int i = 0; i < Shown.size(); ++i) {
            QStringList expected = Shown.at(i);
            // CR and LF become one blank each, hence two.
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
        // Parsers read a line break in a cell as "\n", as HTML does.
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
