/*
 * Checks and compacts a SQLite store. RepairTables first refuses a server store or a disk that is
 * too full, then lifts the hold on a damaged store, checks and reindexes table after table, and
 * ends with VACUUM and a checkpoint. Failures and stops leave as exceptions, and a local guard
 * then puts a lifted hold back.
 */
#include "maintenance/TableRepair.h"

#include "maintenance/ServerStoreMaintenance.h"
#include "store/CreateDB.h"
#include "store/StoreCheck.h"
#include "store/StoreError.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>

namespace kivotra {

namespace {

QSqlQuery run(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw MaintenanceError(q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                                      : q.lastError().databaseText());
    return q;
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

qint64 sizeOf(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() ? info.size() : 0;
}

} // namespace

QStringList StoreTables(QSqlDatabase db)
{
    QStringList tables;
    // A bare underscore matches any character in LIKE; without the escape a table named sqliteX1
    // would be left out too.
    QSqlQuery q = run(db,
                      QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                     "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (q.next())
        tables << q.value(0).toString();
    return tables;
}

void RepairTables(QSqlDatabase db, const QString &dataPath, const std::function<bool(int, int)> &tableDone)
{
    RefuseOnServerStore(db);
    // VACUUM writes the whole store once more, into its log, beside the old.
    const QString file = StoreFile(dataPath);
    const qint64 needed = sizeOf(file) + sizeOf(file + QStringLiteral("-wal"));
    const qint64 available = QStorageInfo(dataPath).bytesAvailable();
    // A negative figure means the free space is unknown, and the check is passed over. The message
    // rounds the need up and the free space down: 2.5 MB against 2.4 MB reads as 3 and 2.
    if (available >= 0 && needed > available)
        throw MaintenanceError(QStringLiteral("디스크 공간이 부족합니다.\r\r필요한 공간: %1 MB, 남은 공간: %2 MB")
                                   .arg((needed >> 20) + 1)
                                   .arg(available >> 20));

    // A store held for its damage is written by the repair, and stays held
    // unless the repair goes through.
    struct Hold {
        QSqlDatabase db;
        bool held;
        ~Hold()
        {
            // This may run while another exception unwinds, where a second one leaving the
            // destructor would end the program.
            if (held)
                try {
                    HoldDamagedStore(db);
                } catch (const StoreError &) {
                }
        }
    } hold{db, StoreHeld(db)};
    // Released after the space check, so a refusal there leaves the hold untouched.
    if (hold.held)
        ReleaseStoreHold(db);

    const QStringList tables = StoreTables(db);
    for (int i = 0; i < tables.size(); ++i) {
        QSqlQuery check = run(db, QStringLiteral("PRAGMA integrity_check(%1)").arg(quoted(tables[i])));
        QStringList problems;
        while (check.next())
            problems << check.value(0).toString();
        check.finish();
        // A sound table gives exactly one row, "ok". Anything else counts as damage, no row
        // included, and the message quotes at most ten rows.
        if (problems != QStringList{QStringLiteral("ok")})
            throw MaintenanceError(
                QStringLiteral("%1: %2").arg(tables[i], problems.mid(0, 10).join(QLatin1Char('\n'))));
        run(db, QStringLiteral("REINDEX %1").arg(quoted(tables[i])));
        // A stop after the last table is ignored: with 5 tables, false at index 4 still goes on to
        // VACUUM.
        if (tableDone && !tableDone(i, int(tables.size())) && i + 1 < tables.size())
            throw MaintenanceCancelled();
    }
    run(db, QStringLiteral("VACUUM"));
    // A blocked checkpoint does not fail as a statement; it sets the first column of its row to 1.
    QSqlQuery checkpoint = run(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (checkpoint.next() && checkpoint.value(0).toInt() != 0)
        throw MaintenanceError(
            QStringLiteral("데이터 파일을 정리하지 못했습니다. 다른 프로그램이 사용 중입니다."));
    hold.held = false;
}

} // namespace kivotra
