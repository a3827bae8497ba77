#pragma once

#include "support/ParadoxTable.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

namespace kivotra::test {

// A data folder of the older program: every table of the store as a
// Paradox table, each row known field by field, so that an import can be
// compared with it whole. Texts fill their fields to the last byte, blanks,
// zeros and negative numbers alternate, memos are blank or of 10, 3,000 and
// 200 bytes, Num leaves gaps and the counter stands above the last Num.
enum class LegacyLayout {
    Current,  // the fields in the order a new table has them, but for those only this program has
    Upgraded, // the upgrade's fields at the end, names in other letter cases
    Older,    // without the fields the upgrade adds
};

struct LegacyTable {
    QString file; // the table's file name, e.g. "Gomast.DB"
    PxTable px;
    // What the store must hold after an import, row by row: every field of
    // the store's table, a null QVariant for a blank.
    QList<QVariantMap> expected;
};

class LegacyShop {
public:
    explicit LegacyShop(LegacyLayout layout = LegacyLayout::Current, int customers = 6);

    // By the store's table name.
    QMap<QString, LegacyTable> tables;

    // Writes every table into the folder (created when missing).
    void write(const QString &folder) const;
};

// The fields older layouts lack and what the upgrade gives the rows already
// there.
QVariantMap UpgradeAddedFields(const QString &table);

} // namespace kivotra::test
