/*
 * Writes rows to a file as tabbed text, CSV, HTML, RTF or an Excel workbook. ExportRows matches
 * the columns to the source's fields, opens a QSaveFile and gives the writer of the chosen format
 * a Sink; the writer goes through the rows once, in order, and the Sink passes the bytes on in
 * blocks. The final flush must come before the commit. The text formats take their cells from
 * shown, while the workbook stores numbers as numbers.
 */
#include "report/Export.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace kivotra::report {

namespace {

// The file as it is written: rows go out in blocks as they are read, so an
// export of any length holds one block in memory, never the whole file.
class Sink {
public:
    explicit Sink(QSaveFile &file) : m_file(file) {}
    void write(const QByteArray &bytes)
    {
        m_buffer += bytes;
        // The block size is a threshold, not a cut: 60000 bytes held and 10000 added go out as one
        // write of 70000.
        if (m_buffer.size() >= BlockBytes)
            flush();
    }
    Sink &operator+=(const QByteArray &bytes)
    {
        write(bytes);
        return *this;
    }
    // Needed once more after the last write: the destructor writes nothing, so a rest below 65536
    // bytes would be lost.
    void flush()
    {
        if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            throw ReportError(QStringLiteral("파일을 저장할 수 없습니다.\r\r") + m_file.errorString());
        m_buffer.clear();
    }

private:
    static constexpr qsizetype BlockBytes = 1 << 16;
    QSaveFile &m_file;
    QByteArray m_buffer;
};

// Null and texts of nothing but spaces are blank; a stored 0 is not.
bool isBlank(const QVariant &v)
{
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

// A numeric column's value as a number: stored numbers, and texts a grid
// shows with separators ("1,234").
std::optional<double> numberOf(const ExportColumn &column, const QVariant &v)
{
    // The mask, not the stored type, makes a column numeric. With a mask, "1,234" gives 1234;
    // "12a" gives no number, and the callers then fall back to the text as it is.
    if (column.mask.isEmpty() || isBlank(v))
        return std::nullopt;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString
        ? QString(v.toString()).remove(QLatin1Char(',')).toDouble(&ok)
        : v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString shown(const ExportColumn &column, const QVariant &v)
{
    if (const std::optional<double> d = numberOf(column, v))
        return FormatMask(*d, column.mask);
    return isBlank(v) ? QString() : v.toString();
}

// Gives for each column the position of its field in the row source, ignoring case; the first
// match wins. ExportRows calls it before it opens the file, so an unknown field throws before
// anything is written.
QList<int> fieldIndexes(const QList<ExportColumn> &columns, const RowSource &rows)
{
    const QStringList fields = rows.fields();
    QList<int> indexes;
    for (const ExportColumn &c : columns) {
        int i = -1;
        for (int j = 0; j < fields.size() && i < 0; ++j)
            if (fields.at(j).compare(c.field, Qt::CaseInsensitive) == 0)
                i = j;
        if (i < 0)
            throw ReportError(QStringLiteral("내보낼 자료에 없는 항목입니다: ") + c.field);
        indexes.append(i);
    }
    return indexes;
}

// Only a comma, a quote or a line break forces quoting; quotes inside are doubled, so a"b becomes
// "a""b" and plain text stays bare.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString tabField(QString text)
{
    // A tab or line break inside a cell would shift every later cell.
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// RTF is 7-bit: every other character as \uN? with N the signed 16-bit UTF-16 unit.
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // These three characters are RTF syntax and need a backslash to appear as text.
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n' || u == '\r') {
            // The space ends the control word; without it a following letter would be read as part
            // of the word.
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
        }
    }
    return out;
}

void textFile(Sink &out, const QList<ExportColumn> &columns, RowSource &rows, const QList<int> &idx, bool csv)
{
    // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding of a CSV file;
    // tabbed text goes without it.
    if (csv)
        out.write("\xEF\xBB\xBF");
    const QLatin1Char sep(csv ? ',' : '\t');
    auto line = [&](const QStringList &cells) {
        QStringList fields;
        for (const QString &c : cells)
            fields.append(csv ? csvField(c) : tabField(c));
        out.write(fields.join(sep).toUtf8() + "\r\n");
    };
    QStringList titles;
    for (const ExportColumn &c : columns)
        titles.append(c.title);
    line(titles);
    while (rows.next()) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i)
            cells.append(shown(columns.at(i), rows.value(idx.at(i))));
        line(cells);
    }
}

void htmlFile(Sink &sink, const QList<ExportColumn> &columns, RowSource &rows, const QList<int> &idx,
              const QString &title)
{
    QString out = QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\"/>\r\n<title>")
        + title.toHtmlEscaped() + QStringLiteral("</title>\r\n</head>\r\n<body>\r\n<table border=\"1\">\r\n<tr>");
    for (const ExportColumn &c : columns)
        out += QStringLiteral("<th>") + c.title.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\r\n");
    while (rows.next()) {
        // out still holds the header or the row before, which is written now. The last row goes
        // out together with the closing tags, so a source without rows still gives a complete
        // page.
        sink.write(out.toUtf8());
        out = QStringLiteral("<tr>");
        for (int i = 0; i < columns.size(); ++i) {
            const ExportColumn &c = columns.at(i);
            out += c.mask.isEmpty() ? QStringLiteral("<td>") : QStringLiteral("<td align=\"right\">");
            out += shown(c, rows.value(idx.at(i))).toHtmlEscaped() + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\r\n");
    }
    out += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    sink.write(out.toUtf8());
}

void rtfFile(Sink &out, const QList<ExportColumn> &columns, RowSource &rows, const QList<int> &idx)
{
    // Gulim under code page 949 (\fcharset129) where the reader has it.
    out.write("{\\rtf1\\ansi\\ansicpg949\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset129 "
              + rtfText(QStringLiteral("굴림")) + ";}}\r\n\\f0\\fs18\r\n");
    // 1440 twips make an inch, so a cell is 1.25 inches wide. \cellx takes the right edge of a
    // cell, not its width: three columns end at 1800, 3600 and 5400.
    const int cellTwips = 1800;
    // RTF has no table object; each row repeats its full definition, which is the same throughout
    // and therefore built once.
    QByteArray rowStart = "\\trowd\\trgaph60";
    for (int i = 1; i <= columns.size(); ++i)
        rowStart += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx"
            + QByteArray::number(i * cellTwips);
    auto row = [&](const QStringList &cells, bool header) {
        out += rowStart + "\r\n";
        for (int i = 0; i < cells.size(); ++i) {
            const bool right = !header && !columns.at(i).mask.isEmpty();
            // \pard resets the paragraph but not the character format, so a title switches bold
            // off itself before its cell ends.
            out += QByteArray("\\pard\\intbl") + (right ? "\\qr " : "\\ql ") + (header ? "\\b " : "")
                + rtfText(cells.at(i)) + (header ? "\\b0" : "") + "\\cell\r\n";
        }
        out += "\\row\r\n";
    };
    QStringList titles;
    for (const ExportColumn &c : columns)
        titles.append(c.title);
    row(titles, true);
    while (rows.next()) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i)
            cells.append(shown(columns.at(i), rows.value(idx.at(i))));
        row(cells, false);
    }
    // The last brace closes the group opened with the RTF header.
    out += "\\pard\r\n}\r\n";
}

// The library writes to a path, not to a Sink. The workbook is therefore built in a temporary
// folder, which is removed with dir, and its finished bytes are then copied into the Sink.
void workbookFile(Sink &out, const QList<ExportColumn> &columns, RowSource &rows, const QList<int> &idx)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ReportError(QStringLiteral("임시 폴더를 만들 수 없습니다."));
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("export.xlsx")));
    const QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to disk as they come
    // options keeps only a pointer, so the bytes need a named variable that lives on through the
    // call below.
    options.tmpdir = const_cast<char *>(tmp.constData());
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book)
        throw ReportError(QStringLiteral("엑셀 파일을 만들 수 없습니다."));
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *whole = workbook_add_format(book);
    format_set_num_format(whole, "#,##0");
    lxw_format *decimals = workbook_add_format(book);
    format_set_num_format(decimals, "#,##0.00");
    lxw_error error = LXW_NO_ERROR;
    try {
        for (int c = 0; c < columns.size() && !error; ++c)
            error = worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).title.toUtf8().constData(), bold);
        // Row 0 holds the titles. With constant_memory a row is finished once a later one is
        // begun, so cells must be written row by row, as these loops do.
        lxw_row_t r = 1;
        while (!error && rows.next()) {
            // A sheet has 1048576 rows, one of them taken by the titles. The row after the last
            // that fits ends the export with an error rather than a shortened file.
            if (r >= LXW_ROW_MAX)
                error = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
            for (int c = 0; c < columns.size() && !error; ++c) {
                const ExportColumn &column = columns.at(c);
                const QVariant v = rows.value(idx.at(c));
                // The mask only chooses between two cell formats: with a decimal point 1234.567 is
                // displayed as 1,234.57, without one as 1,235. The cell itself keeps the full
                // number.
                if (const std::optional<double> d = numberOf(column, v))
                    error = worksheet_write_number(sheet, r, lxw_col_t(c), *d,
                                                   column.mask.contains(QLatin1Char('.')) ? decimals : whole);
                else if (!isBlank(v))
                    error =
                        worksheet_write_string(sheet, r, lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
            }
            ++r;
        }
    } catch (...) {
        workbook_close(book); // a failed read must not leave the library's files open
        throw;
    }
    // Closing is what assembles the file and frees the book, so it is done after an error as well.
    // An error from the rows takes precedence over one from closing.
    const lxw_error closed = workbook_close(book);
    if (error || closed)
        throw ReportError(QStringLiteral("엑셀 파일을 만들 수 없습니다.\r\r")
                          + QString::fromUtf8(lxw_strerror(error ? error : closed)));
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("엑셀 파일을 만들 수 없습니다.\r\r") + file.errorString());
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 16);
        // An empty block before the end is a read failure; without the throw the loop would never
        // finish.
        if (block.isEmpty())
            throw ReportError(QStringLiteral("엑셀 파일을 만들 수 없습니다.\r\r") + file.errorString());
        out.write(block);
    }
}

} // namespace

QString ExportFilter()
{
    return QStringLiteral("텍스트 파일 (*.txt);;쉼표 구분자 텍스트 파일 (*.csv);;HTML file (*.htm);;"
                          "서식있는 텍스트 파일 (*.rtf);;엑셀 파일 (*.xlsx)");
}

ExportFormat ExportFormatAt(int filterIndex)
{
    // The filter entries, the enum values and the extension table are tied by position, so a new
    // format needs the same place in all three. An index outside the range, such as -1, gives
    // Text.
    return filterIndex >= 0 && filterIndex <= int(ExportFormat::Xlsx) ? ExportFormat(filterIndex)
                                                                      : ExportFormat::Text;
}

QString ExportExtension(ExportFormat format)
{
    static const char *const ext[] = {"txt", "csv", "htm", "rtf", "xlsx"};
    return QLatin1String(ext[int(format)]);
}

QString ExportFileName(const QString &name, ExportFormat format)
{
    // For CSV, list.CSV stays as it is, while list.txt becomes list.txt.csv: another extension is
    // kept as part of the name.
    const QString ext = QLatin1Char('.') + ExportExtension(format);
    return name.endsWith(ext, Qt::CaseInsensitive) ? name : name + ext;
}

void ExportRows(const QString &path, ExportFormat format, const QList<ExportColumn> &columns, RowSource &rows,
                const QString &title)
{
    const QList<int> idx = fieldIndexes(columns, rows);
    // Written beside the old file and put in its place at the end: a failure
    // on the way leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("파일을 저장할 수 없습니다.\r\r") + file.errorString());
    Sink out(file);
    switch (format) {
    case ExportFormat::Text: textFile(out, columns, rows, idx, false); break;
    case ExportFormat::Csv: textFile(out, columns, rows, idx, true); break;
    case ExportFormat::Html: htmlFile(out, columns, rows, idx, title); break;
    case ExportFormat::Rtf: rtfFile(out, columns, rows, idx); break;
    case ExportFormat::Xlsx: workbookFile(out, columns, rows, idx); break;
    }
    // The rest of the buffer must reach the file before commit. Any exception up to here skips the
    // commit, and QSaveFile then discards what was written.
    out.flush();
    if (!file.commit())
        throw ReportError(QStringLiteral("파일을 저장할 수 없습니다.\r\r") + file.errorString());
}

} // namespace kivotra::report
