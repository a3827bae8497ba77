#include "foundation/UpgradeTables.h"

#include "controls/ParadoxChange.h"
#include "foundation/Records.h"
#include "foundation/Settings.h"
#include "foundation/SqlDialect.h"
#include "foundation/StoreError.h"
#include "foundation/Transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

namespace kivotra {

namespace {

bool tableExists(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

// One upgrade step: the columns are added together or not at all, then the
// new columns get their starting values. False when the step did not apply.
bool addColumns(QSqlDatabase db, const QString &table, const QStringList &columns,
                const QString &initialValues = {})
{
    try {
        Transaction tx(db);
        for (const QString &column : columns)
            Exec(db, QStringLiteral("ALTER TABLE \"%1\" ADD %2").arg(table, column));
        if (!initialValues.isEmpty())
            Exec(db, QStringLiteral("UPDATE \"%1\" SET %2").arg(table, initialValues));
        tx.commit();
        return true;
    } catch (const StoreError &) {
        return false;
    }
}

// Columns as the current layout declares them.
QStringList columns(const QString &table, const QStringList &fields)
{
    const TableDef *def = FindTable(table);
    QStringList out;
    for (const QString &f : fields)
        out << QStringLiteral("\"%1\" %2").arg(f, sql::ColumnType(*def, *def->field(f)));
    return out;
}

// The declared size of a text column in the store; 0 when it has none.
int declaredSize(QSqlDatabase db, const QString &table, const QString &field)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        return 0;
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    while (q.next())
        if (q.value(1).toString().compare(field, Qt::CaseInsensitive) == 0)
            return size.match(q.value(2).toString()).captured(1).toInt();
    return 0;
}

// Widens a text column that an older layout declared narrower. Runs at every
// start and does nothing once the column has its size, so a store brought
// over from any earlier installation is widened whatever its version number.
void widenToLayout(QSqlDatabase db, const QString &table, const QString &field)
{
    const int wanted = FindTable(table)->field(field)->size;
    const int current = declaredSize(db, table, field);
    if (current == 0 || current >= wanted)
        return;
    try {
        TParadoxChange{db.connectionName(), table}.ChangeFieldSize(field, static_cast<qint16>(wanted));
    } catch (const StoreError &) {
    }
}

} // namespace

void UpgradeTables(QSqlDatabase db, const CreatedNow &created)
{
    UpgradeTablesFrom(db, created, ReadDataLayoutVersion());
    WriteDataLayoutVersion(CurrentLayoutVersion);
}

void UpgradeTablesFrom(QSqlDatabase db, const CreatedNow &created, int version)
{
    auto upgradable = [&](const QString &table, bool createdNow) {
        return !createdNow && tableExists(db, table);
    };

    if (version == 1 && upgradable(QStringLiteral("Setup"), created.Setup))
        addColumns(db, QStringLiteral("Setup"), columns(QStringLiteral("Setup"), {"FixLevel"}));

    if (version < 110 && upgradable(QStringLiteral("Gomast"), created.Gomast))
        addColumns(db, QStringLiteral("Gomast"), columns(QStringLiteral("Gomast"), {"CarNo1", "CarNo2"}));

    if (version < 120 && upgradable(QStringLiteral("Gomast"), created.Gomast))
        addColumns(db, QStringLiteral("Gomast"), columns(QStringLiteral("Gomast"), {"Imgpath"}));

    if (version < 200) {
        if (upgradable(QStringLiteral("InOut"), created.InOut))
            addColumns(db, QStringLiteral("InOut"), columns(QStringLiteral("InOut"), {"EtcPay", "Mipay"}),
                       QStringLiteral("EtcPay = 0, Mipay = 0"));
        if (upgradable(QStringLiteral("Temp"), created.Temp))
            addColumns(db, QStringLiteral("Temp"), columns(QStringLiteral("Temp"), {"S5"}));
        if (upgradable(QStringLiteral("Setup"), created.Setup))
            addColumns(db, QStringLiteral("Setup"),
                       columns(QStringLiteral("Setup"), {"Cid", "CidPort", "EtcSilver", "EtcGold", "EtcVIP"}),
                       QStringLiteral("Cid = 'NONE', CidPort = 'NONE', EtcSilver = 5, EtcGold = 5, EtcVIP = 5"));
    }

    if (version < 210) {
        try {
            TParadoxChange change{db.connectionName(), QStringLiteral("Emoticon")};
            change.ChangeFieldSize(QStringLiteral("aText"), 90);
        } catch (const StoreError &) {
        }
    }

    // Passwords are kept as hashes, far longer than the scrambled text of old.
    widenToLayout(db, QStringLiteral("Damdang"), QStringLiteral("Passwd"));
}

} // namespace kivotra
