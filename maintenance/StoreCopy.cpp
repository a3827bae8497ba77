/*
 * Copies a whole SQLite store page by page through the online backup API, on the raw handle
 * beneath Qt's connection. SnapshotStore goes from the live store to a file in small steps inside
 * one read transaction, so it can report and be stopped. CopyStoreInto goes the other way in a
 * single step, so the live store changes as a whole or not at all. Both get the file's side from
 * openFile, whose handle closes itself.
 */
#include "maintenance/StoreCopy.h"

#include "maintenance/MaintenanceProgress.h"
#include "store/BulkInsert.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <memory>
#include <sqlite3.h>

namespace kivotra {

namespace {

sqlite3 *handleOf(QSqlDatabase db)
{
    sqlite3 *handle = SqliteHandleOf(db);
    if (!handle)
        throw MaintenanceError(QStringLiteral("열린 SQLite 데이터 파일이 없습니다."));
    return handle;
}

// SQLite's text is for the log.
MaintenanceError sqliteError(int code, const QString &text)
{
    // The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff gives 5, SQLITE_BUSY.
    const QString why = (code & 0xff) == SQLITE_FULL
        ? QStringLiteral("디스크가 가득 찼습니다. 디스크 공간을 확보한 뒤 다시 하세요.")
        : (code & 0xff) == SQLITE_BUSY
        ? QStringLiteral("다른 프로그램이 데이터 파일을 쓰고 있습니다. 잠시 후 다시 하세요.")
        : QStringLiteral("데이터 파일을 읽거나 쓰지 못했습니다.");
    return MaintenanceError(QStringLiteral("데이터 파일을 복사하지 못했습니다.\r\r%1").arg(why), text);
}

MaintenanceError sqliteError(sqlite3 *db)
{
    return sqliteError(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Connection openFile(const QString &path, int flags)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // Owned before the result is looked at: a failed open usually still gives a handle, which must
    // be closed. It is null when SQLite had no memory for one, hence the second source of text
    // below.
    Connection db(raw);
    if (rc != SQLITE_OK)
        throw sqliteError(rc,
                          raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc)));
    return db;
}

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw sqliteError(db);
}

} // namespace

void SnapshotStore(QSqlDatabase live, const QString &target, const std::function<bool(double)> &step)
{
    sqlite3 *source = handleOf(live);
    Connection copy = openFile(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);

    // One read transaction for the whole copy: it sees one moment of the
    // store, and commits of other connections neither tear it nor restart it.
    exec(source, "BEGIN");
    // Ends the read transaction on return and on a throw alike. Left open, it would keep the live
    // connection in a transaction and hold back checkpoints of its log.
    struct EndRead {
        sqlite3 *db;
        ~EndRead() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    } endRead{source};
    // BEGIN alone reads nothing; this first read is what fixes the moment the copy sees.
    exec(source, "SELECT count(*) FROM sqlite_master");

    sqlite3_backup *backup = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (!backup)
        throw sqliteError(copy.get());
    int rc;
    bool stopped = false;
    do {
        rc = sqlite3_backup_step(backup, 2048);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(5);
        const int total = sqlite3_backup_pagecount(backup);
        // With 10000 pages and 7952 left the report is 0.2048; a page count still at zero reports
        // 0. The step that finishes the copy is not reported here, so it can no longer be stopped.
        if (step && rc != SQLITE_DONE
            && !step(total > 0 ? 1.0 - double(sqlite3_backup_remaining(backup)) / total : 0.0))
            stopped = true;
    } while (!stopped && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED));
    // Released before either throw below; rc still holds what the last step gave.
    sqlite3_backup_finish(backup);
    if (stopped)
        throw MaintenanceCancelled();
    if (rc != SQLITE_DONE)
        throw sqliteError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    // The copy carries the live store's WAL mark; it travels as one plain file.
    exec(copy.get(), "PRAGMA journal_mode=DELETE");
    if (step)
        step(1.0);
}

void CopyStoreInto(QSqlDatabase live, const QString &source)
{
    sqlite3 *target = handleOf(live);
    Connection from = openFile(source, SQLITE_OPEN_READONLY);
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", from.get(), "main");
    if (!backup)
        throw sqliteError(target);
    // All pages in one step: one write transaction, committed as a whole.
    const int rc = sqlite3_backup_step(backup, -1);
    // The finish stands first in the condition so that it runs even when the step failed.
    if (sqlite3_backup_finish(backup) != SQLITE_OK || rc != SQLITE_DONE)
        throw sqliteError(target);
}

int StorePageSize(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA page_size")) || !q.next())
        throw MaintenanceError(q.lastError().text());
    return q.value(0).toInt();
}

} // namespace kivotra
