#pragma once

#include <QSqlDatabase>

namespace kivotra {

// A server store shared by several counters is backed up, restored and
// tidied on the server, by its own tools, not by one counter's zip of its
// data folder. Throws MaintenanceError saying how, for a server store.
void RefuseOnServerStore(QSqlDatabase db);

} // namespace kivotra
