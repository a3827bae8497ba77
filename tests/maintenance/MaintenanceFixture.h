#pragma once

#include "customers/CustomerRecords.h"
#include "foundation/ProcessState.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/Transaction.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

namespace kivotra::test {

// Customers numbered 00001 upwards in the open store.
inline void AddCustomers(int count)
{
    Transaction tx(Store());
    for (int i = 1; i <= count; ++i)
        InsertRecord(Store(), "Gomast",
                     NewCustomerValues(QString("%1").arg(i, 5, 10, QChar('0')), QString("고객%1").arg(i),
                                       QDate(2025, 1, 1)));
    tx.commit();
}

// Random sales applied by the sale-writer process, another connection.
inline bool AddSales(int count)
{
    QProcess writer;
    writer.start(SALE_WRITER, {QString::number(count)});
    return writer.waitForFinished(60000) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
}

inline qint64 SalesCount(QSqlDatabase db)
{
    QSqlQuery q = Exec(db, "SELECT COUNT(*) FROM InOut");
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Every file under a folder with its bytes, by relative path. The store's
// shared-memory index is left out: readers write their marks into it.
inline QMap<QString, QByteArray> FolderContent(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith("-shm"))
            continue;
        QFile f(path);
        files.insert(QDir(folder).relativeFilePath(path),
                     f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return files;
}

// A folder path that cannot be made: it runs through a plain file.
inline QString UnmakeableFolder(const QString &inside)
{
    QFile blocker(QDir(inside).filePath("blocker"));
    if (!blocker.open(QIODevice::WriteOnly))
        qFatal("cannot write the blocker file");
    return blocker.fileName() + "/Backup";
}

// Moves the store's log into the store, so its files hold everything.
inline void Checkpoint()
{
    Exec(Store(), "PRAGMA wal_checkpoint(TRUNCATE)");
}

} // namespace kivotra::test
