/*
 * Builds a data folder of the older program in memory from the store's own table definitions,
 * together with the rows an import of it must yield. For each table the constructor settles the
 * field order for the layout, describes the columns and then generates the rows. One map of values
 * feeds both the Paradox row and the expected row, so the two agree by construction. Values depend
 * only on the field and the row number, so every run gives the same shop, which write() then puts
 * on disk.
 */
#include "support/LegacyShop.h"

#include "store/Schema.h"
#include "text/Cp949.h"

#include <QDir>

namespace kivotra::test {

namespace {

PxType pxTypeOf(FieldType type)
{
    switch (type) {
    case FieldType::AutoInc: return PxType::AutoInc;
    case FieldType::Text: return PxType::Alpha;
    case FieldType::Number: return PxType::Number;
    case FieldType::Integer: return PxType::Long;
    case FieldType::Logical: return PxType::Logical;
    case FieldType::Memo: return PxType::Memo;
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that warn
    // about unhandled cases can point out a new FieldType.
    return PxType::Alpha;
}

// The older program's field sizes where the store's differ.
int oldLength(const TableDef &table, const FieldDef &field)
{
    switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::Integer: return 4;
    case FieldType::Number: return 8;
    case FieldType::Logical: return 1;
    case FieldType::Memo: return field.size + 10;
    case FieldType::Text: break;
    }
    if (table.name == "Damdang" && field.name == "Passwd")
        return 20;
    return field.size;
}

// The size counts CP949 bytes, not characters: 5 gives two Hangul of two bytes each and an "a".
// The kinds repeat every four rows, so a table of five rows meets them all.
QString textValue(int size, int row)
{
    switch (row % 4) {
    case 0: // to the last byte, Hangul taking two
        return QString(size / 2, QChar(0xD55C)) + (size % 2 ? "a" : "");
    case 1: return {};
    case 2: return cutToBytes(QString("t%1").arg(row), size);
    default: return cutToBytes(QString("김%1 이씨").arg(row), size);
    }
}

QString memoValue(int row)
{
    switch (row % 5) {
    case 0: return {};
    case 1: return "0123456789";
    case 2: {
        QString memo;
        // Seven characters take 13 bytes, an odd number, so two-byte characters start at even as
        // well as odd offsets. The loop stops at the first length of 3000 or more, which is 3001.
        while (cp949Length(memo) < 3000)
            memo += (memo.size() % 7 ? QString("메") : QString("m"));
        return memo;
    }
    case 3: return "짧은 메모";
    default: return QString(100, QChar(0xBA54)); // 200 bytes
    }
}

QVariant numberValue(int row)
{
    // Blank and 0.0 are separate cases because an import must keep them apart. Row 0 gives 1234.5
    // and row 3 gives -231.75.
    switch (row % 4) {
    case 0: return 1234.5 * (row + 1);
    case 1: return {};
    case 2: return 0.0;
    default: return -77.25 * row;
    }
}

QVariant integerValue(int row)
{
    // Zero and blank fall on other rows than in numberValue, so a row's number fields are not all
    // blank together.
    switch (row % 4) {
    case 0: return row * 10 + 3;
    case 1: return 0;
    case 2: return {};
    default: return -(row + 5);
    }
}

QVariant logicalValue(int row)
{
    switch (row % 3) {
    case 0: return true;
    case 1: return false;
    default: return {};
    }
}

QVariant valueFor(const TableDef &table, const FieldDef &field, int row)
{
    switch (field.type) {
    case FieldType::AutoInc: return 1 + row * 3; // gaps, as deleted rows leave
    case FieldType::Number: return numberValue(row);
    case FieldType::Integer: return integerValue(row);
    case FieldType::Logical: return logicalValue(row);
    case FieldType::Memo: {
        const QString memo = memoValue(row);
        // Blank is a null QVariant here and for texts below, the form in which the expected rows
        // hold it.
        return memo.isEmpty() ? QVariant() : QVariant(memo);
    }
    case FieldType::Text: break;
    }
    const QString text = textValue(oldLength(table, field), row);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// What this program added and the older one never had: blank once imported.
bool isOwnField(const TableDef &table, const FieldDef &field)
{
    return table.name == "InOut" && field.name == "SaleToken";
}

// Yields GONO in Gomast and gono in InOut, so an import has to match names without regard to case.
// The expected rows keep the store's spelling.
QString nameIn(LegacyLayout layout, const TableDef &table, const QString &name)
{
    if (layout != LegacyLayout::Upgraded)
        return name;
    if (table.name == "Gomast")
        return name.toUpper();
    if (table.name == "InOut")
        return name.toLower();
    return name;
}

// Six customers give 19 sales, three for each and one over. Row 18 gets the number 18 / 3 + 1 = 7,
// which no customer has.
int rowsOf(const TableDef &table, int customers)
{
    if (table.name == "Setup" || table.name == "User")
        return 1;
    if (table.name == "Gomast")
        return customers;
    if (table.name == "InOut")
        return customers * 3 + 1;
    return 5;
}

} // namespace

// The constructor also uses the keys as the list of fields to leave out or to move to the end.
QVariantMap UpgradeAddedFields(const QString &table)
{
    if (table == "Setup")
        return {{"FixLevel", {}},   {"Cid", "NONE"},  {"CidPort", "NONE"},
                {"EtcSilver", 5.0}, {"EtcGold", 5.0}, {"EtcVIP", 5.0}};
    if (table == "Gomast")
        return {{"CarNo1", {}}, {"CarNo2", {}}, {"Imgpath", {}}};
    if (table == "InOut")
        return {{"EtcPay", 0.0}, {"Mipay", 0.0}};
    if (table == "Temp")
        return {{"S5", {}}};
    return {};
}

LegacyShop::LegacyShop(LegacyLayout layout, int customers)
{
    for (const TableDef &table : AllTables()) {
        const QVariantMap added = UpgradeAddedFields(table.name);
        QList<const FieldDef *> order;
        for (const FieldDef &f : table.fields)
            if ((layout == LegacyLayout::Current || !added.contains(f.name)) && !isOwnField(table, f))
                order << &f;
        // The first pass skipped the added fields for this layout; now they follow after all the
        // others. Older layouts go without them.
        if (layout == LegacyLayout::Upgraded)
            for (const FieldDef &f : table.fields)
                if (added.contains(f.name))
                    order << &f;

        LegacyTable legacy;
        legacy.file = table.name + ".DB";
        for (const FieldDef *f : order)
            legacy.px.columns.append({nameIn(layout, table, f->name), pxTypeOf(f->type), oldLength(table, *f)});
        const int rows = rowsOf(table, customers);
        for (int r = 0; r < rows; ++r) {
            // The map covers every field of the store's table, even those absent from the file,
            // because it becomes the expected row.
            QVariantMap row;
            for (const FieldDef &f : table.fields)
                row[f.name] = isOwnField(table, f) ? QVariant() : valueFor(table, f, r);
            // Customers and their sales linked by number; the last sale's
            // number belongs to no customer.
            if (table.name == "Gomast")
                row["Gono"] = QString("%1").arg(r + 1, 5, 10, QChar('0'));
            if (table.name == "InOut")
                row["Gono"] = QString("%1").arg(r / 3 + 1, 5, 10, QChar('0'));
            if (table.name == "Temp")
                row["GDate"] = QString("2024-03-%1").arg(r + 10);
            QVariantList values;
            // The values must follow the same order as the columns above, as they are matched by
            // position.
            for (const FieldDef *f : order)
                values << row[f->name];
            legacy.px.rows << values;
            // Must come after the values are taken: the file lacks these fields, so only the
            // expected row changes, from generated values to what the upgrade fills in.
            if (layout == LegacyLayout::Older)
                for (auto it = added.begin(); it != added.end(); ++it)
                    row[it.key()] = it.value();
            legacy.expected << row;
        }
        // With six rows the last Num is 1 + 5 * 3 = 16 and the counter stands at 20, so a number
        // given out after an import shows whether the counter was carried over.
        if (table.field("Num"))
            legacy.px.lastAutoIncrement = 1 + (rows - 1) * 3 + 4;
        tables.insert(table.name, legacy);
    }
}

void LegacyShop::write(const QString &folder) const
{
    QDir().mkpath(folder);
    for (const LegacyTable &t : tables)
        WriteParadoxTable(QDir(folder).filePath(t.file), t.px);
}

} // namespace kivotra::test
