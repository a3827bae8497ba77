#include "report/Export.h"

#include "report/ColumnFit.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace kivotra::report {

namespace {

// The file as it is written: rows go out in blocks as they are read, so an
// export of any length holds one block in memory, never the whole file.
class Sink {
public:
    explicit Sink(QSaveFile &file) : m_file(file) { m_buffer.reserve(BlockBytes + BlockBytes / 4); }
    void write(const QByteArray &bytes)
    {
        m_buffer += bytes;
        flushFull();
    }
    // The text in UTF-8, encoded straight into the block.
    void write(QStringView text)
    {
        const qsizetype at = m_buffer.size();
        m_buffer.resize(at + m_utf8.requiredSpace(text.size()));
        char *end = m_utf8.appendToBuffer(m_buffer.data() + at, text);
        m_buffer.resize(end - m_buffer.constData());
        flushFull();
    }
    Sink &operator+=(const QByteArray &bytes)
    {
        write(bytes);
        return *this;
    }
    void flush()
    {
        if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            throw ReportError(QStringLiteral("파일을 저장할 수 없습니다.\r\r") + m_file.errorString());
        m_buffer.resize(0); // keeps the block's memory for the next one
    }

private:
    void flushFull()
    {
        if (m_buffer.size() >= BlockBytes)
            flush();
    }

    static constexpr qsizetype BlockBytes = 1 << 16;
    QSaveFile &m_file;
    QByteArray m_buffer;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
};

// A numeric column's value as a number: stored numbers, and texts a grid
// shows with separators ("1,234").
std::optional<double> numberOf(const ExportColumn &column, const QVariant &v)
{
    if (column.mask.isEmpty() || IsBlank(v))
        return std::nullopt;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString
        ? QString(v.toString()).remove(QLatin1Char(',')).toDouble(&ok)
        : v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A cell as a grid shows it: a numeric column's number under the column's
// mask, a blank empty, any other value as its text.
struct Cell {
    std::optional<double> number;
    QString text;
};

Cell cellOf(const ExportColumn &column, const QVariant &v)
{
    if (const std::optional<double> d = numberOf(column, v))
        return {d, FormatMask(*d, column.mask)};
    return {std::nullopt, IsBlank(v) ? QString() : v.toString()};
}

// A spreadsheet takes a text cell that starts so for a formula (OWASP's
// CSV injection: "=HYPERLINK(...)", "=cmd|' /C calc'!A0").
bool startsFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r': return true;
    default: return false;
    }
}

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6);
}

// How many character cells of a fixed face the text's widest line takes:
// Hangul and the other wide characters two, the rest one. Spreadsheet
// column widths and the RTF table are measured so, without a screen.
int displayWidth(const QString &text)
{
    int widest = 0, line = 0;
    for (const char32_t c : text.toUcs4()) {
        if (c == '\r' || c == '\n') {
            widest = qMax(widest, line);
            line = 0;
        } else {
            line += isWide(c) ? 2 : 1;
        }
    }
    return qMax(widest, line);
}

// The widest word of the text, as displayWidth counts.
int widestWord(const QString &text)
{
    int widest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = qMax(widest, displayWidth(word));
    return widest;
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

// A CSV field: quoted, its quotes doubled, when it holds a separator, a
// quote or a line break.
void appendCsvField(QString &line, QStringView text, bool apostrophe)
{
    const bool quote = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    });
    if (quote)
        line += QLatin1Char('"');
    if (apostrophe)
        line += QLatin1Char('\'');
    if (!quote) {
        line += text;
        return;
    }
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            line += c;
        line += c;
    }
    line += QLatin1Char('"');
}

void appendTabField(QString &line, QStringView text, bool apostrophe)
{
    // A tab or line break inside a cell would shift every later cell.
    if (apostrophe)
        line += QLatin1Char('\'');
    const qsizetype at = line.size();
    line += text;
    std::replace_if(
        line.begin() + at, line.end(),
        [](QChar c) { return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'); },
        QLatin1Char(' '));
}

// RTF is 7-bit: every other character as \uN? with N the signed 16-bit UTF-16 unit.
QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n' || u == '\r') {
            if (u == '\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i; // CR LF is one break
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

// Text and CSV, both UTF-8 with a byte order mark: Korean Excel's text
// import reads the file as code page 949 without one. Each line is built in
// one buffer and encoded straight into the file's block.
void textFile(Sink &out, const QList<ExportColumn> &columns, RowSource &rows, const QList<int> &idx, bool csv)
{
    out.write("\xEF\xBB\xBF");
    QString line;
    auto field = [&](int i, QStringView text, bool apostrophe) {
        if (i > 0)
            line += QLatin1Char(csv ? ',' : '\t');
        if (csv)
            appendCsvField(line, text, apostrophe);
        else
            appendTabField(line, text, apostrophe);
    };
    auto endLine = [&] {
        line += QLatin1String("\r\n");
        out.write(line);
        line.resize(0);
    };
    for (int i = 0; i < columns.size(); ++i)
        field(i, columns.at(i).title, false);
    endLine();
    while (rows.next()) {
        for (int i = 0; i < columns.size(); ++i) {
            const Cell cell = cellOf(columns.at(i), rows.value(idx.at(i)));
            // Neither has types: a text stays as it is, but never becomes a
            // formula when a spreadsheet imports the file.
            field(i, cell.text, !cell.number && startsFormula(cell.text));
        }
        endLine();
    }
}

QString htmlCell(const QString &text)
{
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A line break as a character reference: Calc keeps it in the cell
    // (where a <br> starts a new row), Excel takes it for a blank.
    return out.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
}

void htmlFile(Sink &sink, const QList<ExportColumn> &columns, RowSource &rows, const QList<int> &idx,
              const QString &title)
{
    // Text cells carry the text format ("\@", which Excel and Calc both
    // honour): 00012 stays 00012, "1/2" no date, "=..." no formula.
    QString out = QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\"/>\r\n<title>")
        + title.toHtmlEscaped()
        + QStringLiteral("</title>\r\n<style>td.t { mso-number-format: \"\\@\"; }</style>\r\n</head>\r\n<body>\r\n"
                         "<table border=\"1\">\r\n<tr>");
    for (const ExportColumn &c : columns)
        out += QStringLiteral("<th>") + c.title.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\r\n");
    while (rows.next()) {
        sink.write(out);
        out = QStringLiteral("<tr>");
        for (int i = 0; i < columns.size(); ++i) {
            const Cell cell = cellOf(columns.at(i), rows.value(idx.at(i)));
            out += cell.number ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td class=\"t\">");
            out += htmlCell(cell.text) + QStringLiteral("</td>");
        }
        out += QStringLiteral("</tr>\r\n");
    }
    out += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    sink.write(out);
}

// The RTF table on A4 with 1 cm margins: portrait when its columns fit,
// else landscape, the title row first; columns as wide as their texts, fitted to the page (long
// texts break in their cells, numbers keep their width). The rows go to a
// scratch file as they are read and measured, then follow the table's
// layout, so memory stays flat.
void rtfFile(Sink &out, const QList<ExportColumn> &columns, RowSource &rows, const QList<int> &idx)
{
    // A cell's paragraph: in the table, left-aligned.
    static const QByteArray Paragraph = QByteArrayLiteral("\\pard\\intbl ");
    constexpr int Margin = 567;                         // 1 cm in twips
    constexpr int PortraitW = 11906, PortraitH = 16838; // A4
    constexpr int HalfPoints = 18;                      // 9 pt
    constexpr int LeastHalfPoints = 9;                  // 4.5 pt, as the printed grid's least
    // One narrow character at 9 pt, with room: the reader sets the text in
    // the face it has (DejaVu Sans where Gulim is missing, whose digits are
    // 0.64 of its size), and a digit more than the column holds breaks the
    // number inside its cell.
    constexpr double TwipsPerCell = 120;
    constexpr double AroundCell = 120; // the cell's gaps (\trgaph40) and room
    QTemporaryFile scratch;
    if (!scratch.open())
        throw ReportError(QStringLiteral("임시 파일을 만들 수 없습니다."));
    QList<int> widest, words;
    QList<bool> kept;
    QByteArray titles;
    for (const ExportColumn &c : columns) {
        widest.append(displayWidth(c.title));
        words.append(widestWord(c.title));
        kept.append(!c.mask.isEmpty());
        titles += "{\\b " + rtfText(c.title) + "}\\cell ";
    }
    QByteArray body;
    while (rows.next()) {
        body.clear();
        bool rightAligned = false; // a row's first paragraph is left-aligned
        for (int i = 0; i < columns.size(); ++i) {
            const Cell cell = cellOf(columns.at(i), rows.value(idx.at(i)));
            widest[i] = qMax(widest.at(i), displayWidth(cell.text));
            words[i] = qMax(words.at(i), widestWord(cell.text));
            // The alignment only where it changes: Writer keeps one given
            // to every cell as each cell's own, and saves it so.
            const bool number = cell.number.has_value();
            if (number != rightAligned)
                body += number ? QByteArrayLiteral("\\qr ") : Paragraph;
            rightAligned = number;
            body += rtfText(cell.text) + "\\cell ";
        }
        body += '\n';
        if (scratch.write(body) != body.size())
            throw ReportError(QStringLiteral("임시 파일에 쓸 수 없습니다.\r\r") + scratch.errorString());
    }

    QList<double> want, least;
    for (int i = 0; i < columns.size(); ++i) {
        want.append(widest.at(i) * TwipsPerCell + AroundCell);
        least.append(qMin(want.last(), words.at(i) * TwipsPerCell + AroundCell));
    }
    const bool landscape = Total(want) > PortraitW - 2 * Margin;
    const int paperW = landscape ? PortraitH : PortraitW, paperH = landscape ? PortraitW : PortraitH;
    const double width = paperW - 2 * Margin;
    // Too wide even with the texts at their widest word: smaller print.
    double fixed = 0;
    for (int i = 0; i < columns.size(); ++i)
        fixed += (kept.at(i) ? want.at(i) : least.at(i)) - AroundCell;
    int halfPoints = HalfPoints;
    const double room = width - columns.size() * AroundCell;
    if (fixed > room && fixed > 0) {
        halfPoints = qMax(LeastHalfPoints, int(std::floor(HalfPoints * qMax(0.0, room) / fixed)));
        const double scale = double(halfPoints) / HalfPoints;
        for (int i = 0; i < columns.size(); ++i) {
            want[i] = (want.at(i) - AroundCell) * scale + AroundCell;
            least[i] = (least.at(i) - AroundCell) * scale + AroundCell;
        }
    }
    const QList<double> widths = FitColumns(want, least, kept, width);

    const QByteArray paper = "\\paperw" + QByteArray::number(paperW) + "\\paperh" + QByteArray::number(paperH)
        + "\\margl" + QByteArray::number(Margin) + "\\margr" + QByteArray::number(Margin) + "\\margt"
        + QByteArray::number(Margin) + "\\margb" + QByteArray::number(Margin) + (landscape ? "\\landscape" : "");
    // Gulim under code page 949 (\fcharset129) where the reader has it. Face
    // and size are also the Normal style's, every paragraph's: Writer then
    // drops them as direct formatting (readers that ignore styles need them
    // so) instead of keeping and saving them on every cell.
    const QByteArray face = "\\f0\\fs" + QByteArray::number(halfPoints);
    out.write("{\\rtf1\\ansi\\ansicpg949\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset129 "
              + rtfText(QStringLiteral("굴림")) + ";}}{\\stylesheet{\\s0" + face + " Normal;}}\r\n" + paper
              + "\r\n\\sectd" + (landscape ? "\\lndscpsxn" : "") + "\\pgwsxn" + QByteArray::number(paperW)
              + "\\pghsxn" + QByteArray::number(paperH) + "\r\n" + face + "\r\n");
    QByteArray cells;
    double right = 0;
    for (const double w : widths) {
        right += w;
        cells += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx"
            + QByteArray::number(qRound(right));
    }
    const QByteArray rowStart = "\\trowd\\trgaph40" + cells + "\r\n" + Paragraph;
    out += rowStart + titles + "\\row\r\n";
    // Writer takes time that grows with the square of a table's rows (ten
    // minutes and more for 10k rows): the rows go in tables of a score,
    // one after the other, parted by a paragraph one point high.
    constexpr int RowsPerTable = 20;
    const QByteArray parting = "\\pard\\sl-20\\slmult0\\par\r\n";
    if (!scratch.seek(0))
        throw ReportError(QStringLiteral("임시 파일을 읽을 수 없습니다.\r\r") + scratch.errorString());
    for (int row = 1; !scratch.atEnd(); ++row) {
        QByteArray line = scratch.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (row % RowsPerTable == 0)
            out += parting;
        out += rowStart + line + "\\row\r\n";
    }
    out += "\\pard\r\n}\r\n";
}

// The longest text a workbook cell holds.
constexpr qsizetype CellCharacters = 32767;

// A text as the workbook keeps it: a literal "_x0041_" stays itself (the
// reader takes _xHHHH_ for an escaped character unless its "_" is escaped
// as _x005F_), and a text too long for a cell is cut with a note saying so.
QByteArray workbookText(QString text)
{
    static const QRegularExpression escape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    text.replace(escape, QStringLiteral("_x005F_\\1"));
    if (text.size() > CellCharacters) {
        const QString note = QStringLiteral(" …(%1자 중 이하 생략)").arg(text.size());
        qsizetype keep = CellCharacters - note.size();
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
        text = text.left(keep) + note;
    }
    return text.toUtf8();
}

// A stored date ("YYYY-MM-DD") as the workbook's date.
std::optional<lxw_datetime> dateOf(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = v.toString();
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return std::nullopt;
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || d.year() < 1900)
        return std::nullopt;
    return lxw_datetime{d.year(), d.month(), d.day(), 0, 0, 0};
}

void workbookFile(Sink &out, const QList<ExportColumn> &columns, RowSource &rows, const QList<int> &idx)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ReportError(QStringLiteral("임시 폴더를 만들 수 없습니다."));
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("export.xlsx")));
    const QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows go to disk as they come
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
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    // Column widths, in characters, from what each column shows.
    QList<int> widths;
    for (const ExportColumn &c : columns)
        widths.append(displayWidth(c.title));
    lxw_error error = LXW_NO_ERROR;
    try {
        for (int c = 0; c < columns.size() && !error; ++c)
            error = worksheet_write_string(sheet, 0, lxw_col_t(c), workbookText(columns.at(c).title).constData(),
                                           bold);
        lxw_row_t r = 1;
        while (!error && rows.next()) {
            if (r >= LXW_ROW_MAX)
                error = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
            for (int c = 0; c < columns.size() && !error; ++c) {
                const ExportColumn &column = columns.at(c);
                const QVariant v = rows.value(idx.at(c));
                const Cell cell = cellOf(column, v);
                widths[c] = qMax(widths.at(c), displayWidth(cell.text));
                if (cell.number) {
                    error = worksheet_write_number(sheet, r, lxw_col_t(c), *cell.number,
                                                   column.mask.contains(QLatin1Char('.')) ? decimals : whole);
                } else if (std::optional<lxw_datetime> day = dateOf(v)) {
                    error = worksheet_write_datetime(sheet, r, lxw_col_t(c), &*day, date);
                } else if (!IsBlank(v)) {
                    error = worksheet_write_string(sheet, r, lxw_col_t(c), workbookText(v.toString()).constData(),
                                                   nullptr);
                }
            }
            ++r;
        }
        // A little room beyond the widest text, and no column wider than a
        // screen.
        for (int c = 0; c < columns.size() && !error; ++c)
            error = worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMin(widths.at(c) + 2, 100), nullptr);
    } catch (...) {
        workbook_close(book); // a failed read must not leave the library's files open
        throw;
    }
    const lxw_error closed = workbook_close(book);
    if (error || closed)
        throw ReportError(QStringLiteral("엑셀 파일을 만들 수 없습니다.\r\r")
                          + QString::fromUtf8(lxw_strerror(error ? error : closed)));
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("엑셀 파일을 만들 수 없습니다.\r\r") + file.errorString());
    while (!file.atEnd()) {
        const QByteArray block = file.read(1 << 16);
        if (block.isEmpty())
            throw ReportError(QStringLiteral("엑셀 파일을 만들 수 없습니다.\r\r") + file.errorString());
        out.write(block);
    }
}

} // namespace

QString ExportFilter()
{
    return QStringLiteral("텍스트 파일 (*.txt);;쉼표 구분자 텍스트 파일, 형식 없음 (*.csv);;"
                          "웹 문서 파일 (*.htm);;서식있는 텍스트 파일 (*.rtf);;"
                          "엑셀 파일, 숫자와 날짜와 앞자리 0 형식 유지 (*.xlsx)");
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
