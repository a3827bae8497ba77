/*
 * Turns away a maintenance run on a server store by throwing the operator's message, and lets a
 * file store pass silently.
 */
#include "maintenance/ServerStoreMaintenance.h"

#include "maintenance/MaintenanceProgress.h"
#include "store/SqlDialect.h"

namespace kivotra {

void RefuseOnServerStore(QSqlDatabase db)
{
    if (!sql::IsServer(db))
        return;
    throw MaintenanceError(
        QStringLiteral("서버 저장소(PostgreSQL)의 표는 서버가 스스로 정리합니다(autovacuum).\r\r"
                       "이 창에서는 정리하지 않습니다."));
}

} // namespace kivotra
