#pragma once

#include "report/Report.h"

#include <QList>
#include <QString>

namespace kivotra::report {

// The columns of a band report's table, from the left of its body: a
// heading over the grey header band and the detail fields under it, both
// placed from one list so they stay aligned.
struct BandColumn {
    QString title;
    double left, width; // millimetres
    Align align;
};

// What a column must hold: its heading and the widest text it prints (the
// widest value of its field).
struct ColumnNeed {
    QString title;
    QString widest;
    Align align;
    bool takesRoom = false; // shares the body's room left over
};

// Columns as wide as their heading (in bold) and widest text (in font),
// the room left over shared by the columns that take it. When they do not
// fit the body's width, both fonts shrink by half points (to 6 points).
QList<BandColumn> MeasuredColumns(const QList<ColumnNeed> &needs, double bodyWidth, Font &font, Font &bold);

// Where a column's texts stand in a band: the column less its padding.
QRectF BandCell(const BandColumn &column, double top, double height);

// The widest text a text field of the store holds: its size in Hangul
// syllables, two bytes each.
QString WidestFieldText(const QString &table, const QString &field);

} // namespace kivotra::report
