#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace kivotra::test {

// Paradox level-7 tables written with pxlib's writer, as the older program's
// engine left them.

// Field types, as a table's header names them.
enum class PxType : char { Alpha = 0x01, Long = 0x04, Number = 0x06, Logical = 0x09, Memo = 0x0C, AutoInc = 0x16 };

struct PxColumn {
    QString name;
    PxType type;
    int length = 0; // bytes in the record; a memo's first bytes plus the 10 of its pointer
};

// A table to write. A value is a null QVariant for a blank field; a QString
// (written in code page 949) or a QByteArray (written as it is) for an alpha
// or a memo field; a number, an integer or a bool otherwise.
struct PxTable {
    QList<PxColumn> columns;
    QList<QVariantList> rows;
    // Rows made one at a time after those above, for tables too large to
    // hold: generate(i) gives row i of generatedRows.
    int generatedRows = 0;
    std::function<QVariantList(int row)> generate;
    int codePage = 949;
    qint32 lastAutoIncrement = 0; // the header's counter of numbers handed out
    // The last rows are written and then left past their block's used size,
    // as deleted rows are.
    int deletedRows = 0;
};

// Writes the table file (path ends in .DB) and, when a column is a memo,
// the memo file beside it (.MB).
void WriteParadoxTable(const QString &path, const PxTable &table);

// Writes a Paradox table file of alpha fields of the given names and byte
// sizes, its texts in code page 949, and gives its bytes.
QByteArray ParadoxTable(const QList<std::pair<QString, int>> &fields, const QList<QStringList> &rows);

} // namespace kivotra::test
