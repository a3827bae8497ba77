#include "store/UpgradeTables.h"

#include "foundation/Logging.h"
#include "settings/Settings.h"
#include "store/ParadoxChange.h"
#include "store/Records.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "store/Transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <functional>

namespace kivotra {

namespace {

QStringList columns(QSqlDatabase db, const QString &table, const QStringList &fields);

QStringList columnNames(QSqlDatabase db, const QString &table)
{
    QStringList names;
    QSqlQuery q = Exec(db, sql::ListColumns(db), {table});
    while (q.next())
        names << q.value(0).toString().toLower();
    return names;
}

bool tableExists(QSqlDatabase db, const QString &table)
{
    QSqlQuery q = Exec(db, sql::ListTables(db));
    while (q.next())
        if (q.value(0).toString().compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The layout version recorded in the store; 0 for a store that records none.
int storeVersion(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT Version FROM kivotra_layout")) && q.next() ? q.value(0).toInt() : 0;
}

// One upgrade step in one transaction: the store's layout version is raised
// first (taking the write lock, so a second workstation on the same store
// waits here), then the catalogue decides whether the columns are missing, so
// a step runs once whichever workstation comes first and whatever either
// one's settings file says. A step that fails is rolled back whole and is
// tried again at the next start. A step that lost a race for the store is
// tried again at once.
void runStep(QSqlDatabase db, int version, const std::function<void()> &alter)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            Transaction tx(db);
            Exec(db, QStringLiteral("UPDATE kivotra_layout SET Version = ? WHERE Version < ?"),
                 {version, version});
            alter();
            tx.commit();
            return;
        } catch (const StoreError &e) {
            qCWarning(lcUpgrade).noquote() << "upgrade step" << version << "failed:" << e.message();
        }
    }
}

// The columns of the table that the store lacks get added together, then the
// new columns get their starting values; a table created in this run, or
// missing, is left alone.
void addMissingColumns(QSqlDatabase db, const QString &table, bool createdNow, const QStringList &fields,
                       const QString &initialValues = {})
{
    if (createdNow || !tableExists(db, table))
        return;
    const QStringList present = columnNames(db, table);
    QStringList missing;
    for (const QString &f : fields)
        if (!present.contains(f.toLower()))
            missing << f;
    if (missing.isEmpty())
        return;
    for (const QString &column : columns(db, table, missing))
        Exec(db, QStringLiteral("ALTER TABLE %1 ADD %2").arg(sql::Name(db, table), column));
    if (!initialValues.isEmpty())
        Exec(db, QStringLiteral("UPDATE %1 SET %2").arg(sql::Name(db, table), initialValues));
}

// Columns as the current layout declares them.
QStringList columns(QSqlDatabase db, const QString &table, const QStringList &fields)
{
    const TableDef *def = FindTable(table);
    QStringList out;
    for (const QString &f : fields)
        out << sql::Name(db, f) + QLatin1Char(' ') + sql::ColumnType(db, *def, *def->field(f));
    return out;
}

// The declared size of a text column in the store; 0 when it has none.
int declaredSize(QSqlDatabase db, const QString &table, const QString &field)
{
    static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    try {
        QSqlQuery q = Exec(db, sql::ListColumns(db), {table});
        while (q.next())
            if (q.value(0).toString().compare(field, Qt::CaseInsensitive) == 0)
                return size.match(q.value(1).toString()).captured(1).toInt();
    } catch (const StoreError &) {
    }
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
    } catch (const StoreError &e) {
        qCWarning(lcUpgrade).noquote() << "widening" << table << field << "to" << wanted
                                       << "failed:" << e.message();
    }
}

} // namespace

void UpgradeTables(QSqlDatabase db, const CreatedNow &created)
{
    try {
        Exec(db, sql::CreateLayoutTable());
        Transaction tx(db);
        if (QSqlQuery q = Exec(db, QStringLiteral("SELECT count(*) FROM kivotra_layout"));
            q.next() && q.value(0).toInt() == 0)
            Exec(db, QStringLiteral("INSERT INTO kivotra_layout (Version) VALUES (?)"), {1});
        tx.commit();
    } catch (const StoreError &) {
        return; // a store that cannot record its layout is not altered either
    }

    runStep(db, 2, [&] { addMissingColumns(db, QStringLiteral("Setup"), created.Setup, {"FixLevel"}); });
    runStep(db, 110, [&] {
        addMissingColumns(db, QStringLiteral("Gomast"), created.Gomast, {"CarNo1", "CarNo2"});
    });
    runStep(db, 120, [&] { addMissingColumns(db, QStringLiteral("Gomast"), created.Gomast, {"Imgpath"}); });
    runStep(db, 200, [&] {
        addMissingColumns(db, QStringLiteral("InOut"), created.InOut, {"EtcPay", "Mipay"},
                          QStringLiteral("EtcPay = 0, Mipay = 0"));
        addMissingColumns(db, QStringLiteral("Temp"), created.Temp, {"S5"});
        addMissingColumns(
            db, QStringLiteral("Setup"), created.Setup, {"Cid", "CidPort", "EtcSilver", "EtcGold", "EtcVIP"},
            QStringLiteral("Cid = 'NONE', CidPort = 'NONE', EtcSilver = 5, EtcGold = 5, EtcVIP = 5"));
    });
    // Restructuring a table runs its own transaction; it, too, looks at the
    // catalogue first and does nothing once the column has its size.
    widenToLayout(db, QStringLiteral("Emoticon"), QStringLiteral("aText"));
    runStep(db, CurrentLayoutVersion, [] {});
    // Passwords are kept as hashes, far longer than the scrambled text of old.
    widenToLayout(db, QStringLiteral("Damdang"), QStringLiteral("Passwd"));
    runStep(db, 220, [&] { addMissingColumns(db, QStringLiteral("InOut"), created.InOut, {"SaleToken"}); });

    // Earlier installations read the version from the settings file.
    WriteDataLayoutVersion(CurrentLayoutVersion);
}

int StoreLayoutVersion(QSqlDatabase db)
{
    return storeVersion(db);
}

} // namespace kivotra
