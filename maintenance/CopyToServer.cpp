/*
 * Copies a store file's tables into an empty server store in one transaction. CopyStoreToAlias
 * prepares both sides: it looks up the alias, brings the local store and the target up to the
 * current tables, and calls CopyStoreToServer. That goes through AllTables, copying rows, carrying
 * on the numbering and comparing totals before the next table. The commit comes after the last
 * table, so an exception on the way leaves before it. Both functions test for emptiness, the outer
 * one before it creates tables in the target.
 */
#include "maintenance/CopyToServer.h"

#include "maintenance/MaintenanceProgress.h"
#include "store/CreateDB.h"
#include "store/DataAlias.h"
#include "store/Records.h"
#include "store/Schema.h"
#include "store/SqlDialect.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/UpgradeTables.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace kivotra {

namespace {

const QString TargetConnection = QStringLiteral("KivotraCopyTarget");
const QString TargetNotEmptyMessage =
    QStringLiteral("대상 서버 저장소에 이미 자료가 있습니다.\r\r빈 데이터베이스로만 옮길 수 있습니다.");

QSet<QString> tablesOf(QSqlDatabase db)
{
    QSet<QString> names;
    QSqlQuery q = Exec(db, sql::ListTables(db));
    // Names are kept in lower case because servers differ in how they fold them;
    // ServerStoreIsEmpty lowers its side too.
    while (q.next())
        names.insert(q.value(0).toString().toLower());
    return names;
}

qint64 rowCount(QSqlDatabase db, const TableDef &table)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql::Name(db, table.name)));
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The row count and the sum of every number column: what must be the same on
// both sides once a table is copied.
QList<double> totals(QSqlDatabase db, const TableDef &table)
{
    // The count comes first, then one sum per number column in field order, so the lists of both
    // sides match by position. COALESCE turns the sum of an empty or all-null column into 0.
    QStringList sums{QStringLiteral("COUNT(*)")};
    for (const FieldDef &f : table.fields)
        if (f.type == FieldType::Number || f.type == FieldType::Integer || f.type == FieldType::AutoInc)
            sums << QStringLiteral("COALESCE(SUM(%1), 0)").arg(sql::Name(db, f.name));
    QSqlQuery q = Exec(
        db, QStringLiteral("SELECT %1 FROM %2").arg(sums.join(QLatin1String(", ")), sql::Name(db, table.name)));
    QList<double> out;
    if (q.next())
        for (int i = 0; i < sums.size(); ++i)
            out << q.value(i).toDouble();
    return out;
}

bool same(const QList<double> &a, const QList<double> &b)
{
    if (a.size() != b.size())
        return false;
    // Sums of the same numbers added in another order may differ in the
    // last bits.
    for (int i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1e-6 * std::max(1.0, std::abs(a[i])))
            return false;
    return true;
}

// A row the server would not take: a text longer than its field (the file
// never enforced the sizes) is named by table, row and field, so that the
// operator can mend it in the file.
StoreError rowRefused(const TableDef &table, const QSqlQuery &read, const QSqlError &error)
{
    // When the table has no auto-increment field, find_if gives the end and this equals the number
    // of fields; the row is then named by its position, counted from 1. Field indexes can be used
    // on the query because copyTable selects the fields in table order.
    const int numColumn = int(std::find_if(table.fields.begin(), table.fields.end(),
                                           [](const FieldDef &f) { return f.type == FieldType::AutoInc; })
                              - table.fields.begin());
    const QString row = numColumn < table.fields.size()
        ? QStringLiteral("Num %1").arg(read.value(numColumn).toString())
        : QStringLiteral("%1번째").arg(read.at() + 1);
    for (int i = 0; i < table.fields.size(); ++i) {
        const FieldDef &f = table.fields[i];
        const int length = int(read.value(i).toString().size());
        if (f.type == FieldType::Text && f.size > 0 && length > f.size)
            return StoreError(
                QStringLiteral("서버로 옮길 수 없는 자료가 있습니다: %1 표의 %2 행, %3 필드의 글이 "
                               "%4자로 서버의 한도 %5자보다 깁니다.\r\r파일에서 고친 뒤 다시 옮기세요.")
                    .arg(table.name, row, f.name)
                    .arg(length)
                    .arg(f.size));
    }
    return StoreError(QStringLiteral("%1 표의 %2 행을 서버로 옮길 수 없습니다.\r\r%3")
                          .arg(table.name, row, error.text().trimmed()));
}

qint64 copyTable(QSqlDatabase source, QSqlDatabase target, const TableDef &table)
{
    QStringList sourceColumns, targetColumns, marks;
    // The three lists grow together, so column i is read from and bound to field i. Names are
    // quoted for each side separately, as the two databases may quote differently.
    for (const FieldDef &f : table.fields) {
        sourceColumns << sql::Name(source, f.name);
        targetColumns << sql::Name(target, f.name);
        marks << QStringLiteral("?");
    }
    QSqlQuery read(source);
    // Rows are read once from front to back, so Qt need not keep those already passed in memory.
    read.setForwardOnly(true);
    if (!read.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                       .arg(sourceColumns.join(QLatin1String(", ")), sql::Name(source, table.name))))
        throw StoreError(read.lastError());
    QSqlQuery write(target);
    if (!write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(sql::Name(target, table.name), targetColumns.join(QLatin1String(", ")),
                                marks.join(QLatin1String(", ")))))
        throw StoreError(write.lastError());
    qint64 rows = 0;
    while (read.next()) {
        for (int i = 0; i < table.fields.size(); ++i) {
            // A null logical value stays null; converting it would turn "not set" into false.
            QVariant v = read.value(i);
            // SQLite keeps a logical field as 0 or 1.
            if (table.fields[i].type == FieldType::Logical && !v.isNull())
                v = QVariant(v.toBool());
            write.bindValue(i, v);
        }
        if (!write.exec())
            throw rowRefused(table, read, write.lastError());
        ++rows;
    }
    return rows;
}

} // namespace

bool ServerStoreIsEmpty(QSqlDatabase target)
{
    const QSet<QString> present = tablesOf(target);
    for (const TableDef &table : AllTables()) {
        // A missing table counts as empty, so a database without any of these tables passes.
        if (!present.contains(table.name.toLower()))
            continue;
        const qint64 rows = rowCount(target, table);
        // One Setup row is allowed, since a first start makes one: a single row there passes, two
        // do not, and in another table one row is enough to refuse.
        if (rows > (table.name == QLatin1String("Setup") ? 1 : 0))
            return false;
    }
    return true;
}

CopiedStore CopyStoreToServer(QSqlDatabase source, QSqlDatabase target)
{
    if (!sql::IsServer(target) || sql::IsServer(source))
        throw MaintenanceError(QStringLiteral("데이터 파일을 서버 저장소로만 옮길 수 있습니다."));
    CopiedStore copied;
    try {
        if (!ServerStoreIsEmpty(target))
            throw MaintenanceError(TargetNotEmptyMessage);
        Transaction tx(target);
        // The default Setup record of a first start gives way to the shop's.
        Exec(target, QStringLiteral("DELETE FROM %1").arg(sql::Name(target, QStringLiteral("Setup"))));
        for (const TableDef &table : AllTables()) {
            copied.rows += copyTable(source, target, table);
            ++copied.tables;
            // The numbering is carried over from what the source has recorded, not from the
            // highest Num copied, which can be lower once the last rows were deleted. A failed
            // query or a missing entry gives 0.
            if (table.field(QStringLiteral("Num"))) {
                QSqlQuery last(source);
                last.prepare(sql::LastRowNumber());
                last.addBindValue(table.name);
                const qint64 handedOut = last.exec() && last.next() ? last.value(0).toLongLong() : 0;
                last.finish();
                for (const QString &statement : sql::ContinueNumbering(target, table.name))
                    Exec(target, statement, {handedOut});
            }
            // The target is read over the connection that holds the transaction, so the sums
            // include the rows not yet committed. A difference in one table gives up the tables
            // copied before it as well.
            if (!same(totals(source, table), totals(target, table)))
                throw MaintenanceError(QStringLiteral("옮긴 자료의 행 수나 합계가 원본과 다릅니다: %1\r\r"
                                                      "서버 저장소는 바뀌지 않았습니다.")
                                           .arg(table.name));
        }
        tx.commit();
    } catch (const StoreError &e) {
        throw MaintenanceError(
            QStringLiteral("자료를 서버로 옮기지 못했습니다. 서버 저장소는 바뀌지 않았습니다.\r\r%1")
                .arg(e.message()));
    }
    return copied;
}

QString CopyStoreToAlias(const QString &serverAlias)
{
    std::optional<ServerAlias> server;
    try {
        server = GetAliasServer(serverAlias);
    } catch (const StoreError &e) {
        throw MaintenanceError(e.message());
    }
    if (!server)
        throw MaintenanceError(
            QStringLiteral("데이터 경로 설정에 서버 저장소 \"%1\"이(가) 없습니다.").arg(serverAlias));
    const StoreStart start = CreateMissingTables();
    if (!start)
        throw MaintenanceError(start.failure);
    if (sql::IsServer(Store()))
        throw MaintenanceError(QStringLiteral("이 프로그램의 데이터 경로가 이미 서버 저장소입니다."));
    // copyTable selects each field of the current table definitions, so an older store needs its
    // missing ones added before the copy.
    UpgradeTables(Store(), *start);
    // Declared first, so that it runs once the connection below is gone.
    struct Released {
        ~Released()
        {
            QSqlDatabase::removeDatabase(TargetConnection);
            CloseStore();
        }
    } released;
    CopiedStore copied;
    try {
        // The handle lives inside the try block and is gone when Released removes the connection;
        // Qt wants no handle in use at that point.
        QSqlDatabase target = OpenServerStore(*server, TargetConnection);
        // Refused before anything is made in a store that holds data.
        if (!ServerStoreIsEmpty(target))
            throw MaintenanceError(TargetNotEmptyMessage);
        // CopyStoreToServer just fills tables, so they have to exist by now. A default Setup row
        // made here passes its test for emptiness and is deleted before the copy.
        UpgradeTables(target, CreateTablesIn(target));
        copied = CopyStoreToServer(Store(), target);
    } catch (const StoreError &e) {
        throw MaintenanceError(e.message());
    }
    // The alias is put in last, so a percent sign followed by a digit in it is not taken for a
    // placeholder.
    return QStringLiteral("%1개 표, %2행을 서버 저장소 \"%3\"(으)로 옮겼습니다.")
        .arg(copied.tables)
        .arg(copied.rows)
        .arg(serverAlias);
}

} // namespace kivotra
