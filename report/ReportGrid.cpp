/*
 * Builds a bordered table from a row source in two passes. The first resolves each column's field,
 * formats every value to its final text and measures it, because column widths, orientation and
 * font size can be chosen only once the widest texts are known. The second hands those stored
 * texts, under generated field names, to Document::layOut as an ordinary banded report. The row
 * source is therefore used up before layout starts, and the whole table's texts are held in memory
 * until it ends.
 */
#include "report/Report.h"

#include "report/ColumnFit.h"
#include "report/ReportText.h"

#include <cmath>

namespace kivotra::report {

namespace {

// Taken off both sides of a cell when its text box is made.
constexpr double Pad = 0.75;  // millimetres between a cell's border and its text
// Added to a column's width but not taken off its text box: a 20 mm text asks for 21.8 mm and gets
// a 20.3 mm box, so a slightly wider measure does not wrap it.
constexpr double Slack = 0.3; // millimetres for metrics that differ a little between devices
constexpr double LeastPoints = 4.5;

// Right alignment alone is enough, so an unmasked right-aligned column also counts by its widest
// whole text below, not by its widest word.
bool isNumberColumn(const GridColumn &c)
{
    return !c.mask.isEmpty() || c.align == Align::Right;
}

// A cell as the page shows it.
QString shown(const GridColumn &c, const QVariant &v)
{
    if (IsBlank(v))
        return {};
    bool ok = false;
    // With an empty mask ok stays false, so the value prints through toString(); so does a masked
    // value that does not convert to a number.
    const double d = c.mask.isEmpty() ? 0 : v.toDouble(&ok);
    return ok ? FormatMask(d, c.mask) : v.toString();
}

} // namespace

Document GridDocument(const QString &title, const QList<GridColumn> &columns, const GridOptions &options,
                      RowSource &rows, const PageSetup &page)
{
    const QStringList fields = rows.fields();
    // Position in the source's fields for each column; on names differing only in case the first
    // match wins.
    QList<int> index;
    QStringList names;
    for (const GridColumn &c : columns) {
        int found = -1;
        for (int j = 0; j < fields.size() && found < 0; ++j)
            if (fields.at(j).compare(c.field, Qt::CaseInsensitive) == 0)
                found = j;
        if (found < 0)
            throw ReportError(QStringLiteral("보고서에 없는 항목입니다: ") + c.field);
        index.append(found);
        // Generated names (c0, c1, ...) stay distinct even when two columns show the same field.
        names.append(QStringLiteral("c%1").arg(names.size()));
    }

    Font font = options.font;
    Font bold = font;
    bold.bold = true;
    TextMeasures measures;
    const TextMeasure &body = measures.of(PaintFont(font));
    const TextMeasure &head = measures.of(PaintFont(bold));
    // Each column's widest text, and its widest word: a text breaks
    // between words before it breaks a word.
    QList<double> widest, widestWord;
    // Titles seed the widths, so a table without rows still gets usable columns.
    for (const GridColumn &c : columns) {
        widest.append(head.width(c.title));
        widestWord.append(0);
        for (const QString &word : c.title.split(QLatin1Char(' ')))
            widestWord.last() = qMax(widestWord.last(), head.width(word));
    }
    QList<QVariantList> texts;
    while (rows.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const QString text = shown(columns.at(i), rows.value(index.at(i)));
            const double w = body.width(text);
            widest[i] = qMax(widest.at(i), w);
            // A text without blanks is one word. Otherwise it is split only if wider than the
            // widest word so far, since none of its words can be wider than the text itself.
            if (!text.contains(QLatin1Char(' ')))
                widestWord[i] = qMax(widestWord.at(i), w);
            else if (w > widestWord.at(i))
                for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    widestWord[i] = qMax(widestWord.at(i), body.width(word));
            row.append(text);
        }
        texts.append(std::move(row));
    }

    // Widths in millimetres, of the texts and of the cells around them.
    constexpr double Around = 2 * Pad + Slack;
    QList<bool> number;
    for (const GridColumn &c : columns)
        number.append(isNumberColumn(c));
    // Only the text scales with the font; padding and slack stay fixed. 2000 units at scale 0.5
    // give 10 + 1.8 = 11.8 mm.
    auto cells = [&](const QList<double> &texts, double scale) {
        QList<double> out;
        for (const double t : texts)
            out.append(t / UnitsPerMm * scale + Around);
        return out;
    };
    QList<double> want = cells(widest, 1), least = cells(widestWord, 1);
    PageSetup chosen = page;
    // The caller's orientation is overridden; only its paper and margins count.
    chosen.orientation = QPageLayout::Portrait;
    if (Total(want) > chosen.bodyMm().width())
        chosen.orientation = QPageLayout::Landscape;
    const double width = chosen.bodyMm().width();
    // Even the numbers and the texts' widest words are too wide: a smaller
    // print rather than a cut number or a broken date.
    double fixedText = 0;
    for (int i = 0; i < columns.size(); ++i)
        fixedText += (number.at(i) ? widest.at(i) : widestWord.at(i)) / UnitsPerMm;
    const double room = width - columns.size() * Around;
    if (fixedText > room && fixedText > 0) {
        // Rounded down to half a point so the scaled text stays within the room: 9 pt with 200 mm
        // of room for 230 mm of text gives 7.83, hence 7.5. A negative room counts as 0 and ends
        // at LeastPoints.
        font.points = qMax(LeastPoints, std::floor(options.font.points * qMax(0.0, room) / fixedText * 2) / 2);
        // bold is a separate copy and must follow, or titles would outgrow the rescaled widths.
        bold.points = font.points;
        const double scale = font.points / options.font.points;
        want = cells(widest, scale);
        least = cells(widestWord, scale);
    }
    const QList<double> widths = FitColumns(want, least, number, width);

    Report r;
    r.title = title;
    r.page = chosen;
    Font headingFont = options.font;
    headingFont.points = options.font.points + 5;
    headingFont.bold = true;
    // Height used so far in the title band; left at 0 without heading or block, the band is not
    // printed.
    double top = 0;
    if (!options.heading.isEmpty()) {
        r.titleBand.elements.append(Text({0, 0, width, 10}, options.heading, Align::Center, headingFont));
        top = 12;
    }
    if (options.above) {
        const Band above = options.above(width);
        for (Element e : above.elements) {
            e.box.translate(0, top);
            r.titleBand.elements.append(e);
        }
        top += above.height;
    }
    r.titleBand.height = top;
    if (options.headerText)
        r.pageHeader = {6, {Computed({0, 0, width, 6}, options.headerText, Align::Left, options.font)}};
    if (options.footerText)
        r.pageFooter = {8, {Computed({0, 2, width, 6}, options.footerText, Align::Center, options.font)}};

    // The column header is painted with its page: it is as tall as its
    // longest title's lines from the start.
    const TextMeasure &headFinal = measures.of(PaintFont(bold));
    int titleLines = 1;
    // Must use the same width as the title's text box below, or the line count would not match
    // what is painted.
    for (int i = 0; i < columns.size(); ++i)
        titleLines = qMax(titleLines, headFinal.lines(columns.at(i).title, (widths.at(i) - 2 * Pad) * UnitsPerMm));
    const double headerHeight = options.rowHeight + (titleLines - 1) * headFinal.lineHeight() / UnitsPerMm;
    Band header{headerHeight, {}, true};
    Band detail{options.rowHeight, {}};
    double x = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns.at(i);
        const double w = widths.at(i);
        header.elements.append(Rect({x, 0, w, headerHeight}));
        header.elements.append(Text({x + Pad, 0, w - 2 * Pad, headerHeight}, c.title, Align::Center, bold));
        detail.elements.append(Rect({x, 0, w, options.rowHeight}));
        // A plain Field, as the stored text already has its mask applied.
        detail.elements.append(Field({x + Pad, 0, w - 2 * Pad, options.rowHeight}, names.at(i), c.align, font));
        x += w;
    }
    r.columnHeader = header;
    r.detail = detail;
    auto laid = ListRows(names, texts);
    return Document::layOut(r, *laid);
}

} // namespace kivotra::report
