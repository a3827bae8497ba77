#pragma once

#include <QSqlDatabase>

namespace kivotra {

// A server store shared by several counters is tidied by the server itself,
// not by one counter. Throws MaintenanceError saying so, for a server store.
void RefuseOnServerStore(QSqlDatabase db);

} // namespace kivotra
