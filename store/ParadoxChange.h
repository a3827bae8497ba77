#pragma once

#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// Restructures one field of a table in place, keeping every row, every other
// field, the row numbering and the indexes. A server widens the column in
// place; SQLite has no in-place resize, so there the table is copied into a
// new one and swapped, in one transaction.
class TParadoxChange {
public:
    QString DatabaseName; // connection name
    QString TableName;

    // Sets the declared size of a text field. Throws StoreError; on failure
    // the table is as it was.
    void ChangeFieldSize(const QString &fieldName, qint16 newSize) const;
};

} // namespace kivotra
