#pragma once

#include <QList>
#include <QString>
#include <utility>

class QFontMetrics;
class QLineEdit;
class QTableView;
class QWidget;

namespace kivotra {

// A box bound to a text field of the table stops taking characters once its
// text fills the field's size in code page 949 bytes (a Hangul syllable
// counts two), so nothing typed is cut silently when it is stored. Boxes of
// fields that are not text are left alone.
void LimitToField(QLineEdit &box, const QString &table, const QString &field);
void LimitToFields(const QString &table, const QList<std::pair<QLineEdit *, QString>> &boxes);

// How wide a text of this many code page 949 bytes is in the font: a Hangul
// syllable is two bytes and about two Latin characters wide, so the size in
// bytes measures the text a field can hold.
int WidthOfBytes(const QFontMetrics &metrics, int bytes);
// A box at least as wide as a text of this many bytes with its frame.
void WidenToBytes(QLineEdit &box, int bytes);
// A grid column at least as wide as a text of this many bytes in a cell.
void WidenColumnToBytes(QTableView &grid, int column, int bytes);
// Every column of the grid named like a text field of the table at least as
// wide as the field's size.
void WidenColumnsToFields(QTableView &grid, const QString &table);
// Widens the window (never narrows it) until the grid shows all its columns,
// as far as the screen allows.
void FitWindowToGrid(QWidget &window, QTableView &grid);

} // namespace kivotra
