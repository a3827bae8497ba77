#include "maintenance/ServerStoreMaintenance.h"

#include "maintenance/MaintenanceProgress.h"
#include "store/SqlDialect.h"

namespace kivotra {

void RefuseOnServerStore(QSqlDatabase db)
{
    if (!sql::IsServer(db))
        return;
    throw MaintenanceError(
        QStringLiteral("서버 저장소(PostgreSQL)의 자료는 이 창에서 백업, 복구, 정리하지 않습니다.\r\r"
                       "서버에서 pg_dump로 백업하고(예: pg_dump -Fc -f kivotra.dump 데이터베이스), "
                       "pg_restore로 복구하세요. 표 정리는 서버가 스스로 합니다(autovacuum)."));
}

} // namespace kivotra
