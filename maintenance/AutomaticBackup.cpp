/*
 * Measures the days since a stored date against a period, and stores a new date in the Setup
 * table.
 */
#include "maintenance/AutomaticBackup.h"

#include "store/Records.h"
#include "store/Transaction.h"
#include "text/DateText.h"

namespace kivotra {

bool AutomaticBackupDue(const QString &backupDate, int periodDays, const QDate &today)
{
    const QString text = backupDate.trimmed();
    const QDate last = text.isEmpty() ? today : QDate::fromString(text, Qt::ISODate);
    if (!last.isValid())
        return true;
    // A last date 7 days ahead gives -7, which counts as 7; an empty text gives 0.
    return qAbs(last.daysTo(today)) >= periodDays;
}

void RecordBackupDate(QSqlDatabase db, const QDate &day)
{
    Transaction tx(db);
    Exec(db, QStringLiteral("UPDATE Setup SET BackupDate = ?"), {FormatIsoDate(day)});
    tx.commit();
}

} // namespace kivotra
