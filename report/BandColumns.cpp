/*
 * Works out column widths and cell rectangles for a report's table, in millimetres.
 */
#include "report/BandColumns.h"

#include "store/Schema.h"

namespace kivotra::report {

namespace {
constexpr double Pad = 0.5; // millimetres either side of a column's texts
} // namespace

QList<BandColumn> MeasuredColumns(const QList<ColumnNeed> &needs, double bodyWidth, Font &font, Font &bold)
{
    // Each pass measures afresh, as a smaller font changes every width. The caller's fonts are
    // changed in place and must be used for printing.
    for (;;) {
        QList<double> widths;
        double total = 0;
        for (const ColumnNeed &n : needs) {
            widths.append(qMax(TextWidthMm(n.widest, font), TextWidthMm(n.title, bold)) + 2 * Pad + 0.5);
            total += widths.last();
        }
        if (total > bodyWidth && font.points > 6) {
            font.points -= 0.5;
            bold.points = font.points;
            continue;
        }
        int takers = 0;
        for (const ColumnNeed &n : needs)
            takers += n.takesRoom ? 1 : 0;
        QList<BandColumn> columns;
        double left = 0;
        for (int i = 0; i < needs.size(); ++i) {
            // Columns of 40 and 60 in a body of 190 leave 90, so two takers get 45 each: 85 and
            // 105. If the smallest print is still too wide, nothing is added.
            const double w =
                widths.at(i) + (needs.at(i).takesRoom && takers > 0 ? qMax(0.0, bodyWidth - total) / takers : 0);
            columns.append({needs.at(i).title, left, w, needs.at(i).align});
            left += w;
        }
        return columns;
    }
}

QRectF BandCell(const BandColumn &column, double top, double height)
{
    return {column.left + Pad, top, column.width - 2 * Pad, height};
}

QString WidestFieldText(const QString &table, const QString &field)
{
    const TableDef *t = FindTable(table);
    const FieldDef *f = t ? t->field(field) : nullptr;
    // A size of 20 gives ten syllables; an unknown table or field gives an empty text.
    return QString(f ? f->size / 2 : 0, QChar(0xAC00)); // 가
}

} // namespace kivotra::report
