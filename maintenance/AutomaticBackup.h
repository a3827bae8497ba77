#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace kivotra {

// Whether the automatic backup at exit is due: the whole days between today
// and the last automatic backup (today when none is recorded), either way
// round, have reached the period. A date that cannot be read counts as due.
bool AutomaticBackupDue(const QString &backupDate, int periodDays, const QDate &today);

// Records a finished automatic backup: BackupDate alone, in a transaction of
// its own, so no other pending setting is stored with it. Throws StoreError.
void RecordBackupDate(QSqlDatabase db, const QDate &day);

} // namespace kivotra
