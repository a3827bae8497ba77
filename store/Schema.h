#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kivotra {

// The one home of every table, field, declared size, caption and index.

enum class FieldType { AutoInc, Text, Number, Integer, Logical, Memo };

struct FieldDef {
    QString name;
    FieldType type;
    int size = 0;          // bytes of code page 949 for Text
    QString caption;       // grid caption; empty when hidden or unnamed
    QString displayFormat; // number display format, e.g. ",0;-,0"
    bool hidden = false;   // not shown in grids
};

struct IndexField {
    QString name;
    bool descending = false;
};

struct IndexDef {
    QString name; // the index's own name; unique per table only
    QList<IndexField> fields;
};

struct TableDef {
    QString name;
    QList<FieldDef> fields;
    QList<IndexDef> indexes; // secondary indexes, all case-insensitive

    const FieldDef *field(const QString &fieldName) const; // case-insensitive; nullptr if unknown
    // Text fields that key a secondary index compare case-insensitively.
    bool isCaseInsensitive(const QString &fieldName) const;
};

// Tables in the order they are created.
const QList<TableDef> &AllTables();
// Case-insensitive lookup; nullptr if unknown.
const TableDef *FindTable(const QString &name);

// The name of a table's index in the store: index names are global in the
// store, and the cash book and its account codes both name one "iGaejungCode".
QString StoreIndexName(const TableDef &table, const IndexDef &index);

// Text cut to the field's declared size in code page 949 bytes, at a
// character boundary; other fields' values pass unchanged.
QString FitToField(const QString &table, const QString &field, const QString &text);

} // namespace kivotra
