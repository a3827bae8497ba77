#pragma once

#include "store/CreateDB.h"

namespace kivotra {

// The data-layout version every run leaves in the store and in Kivotra.ini.
inline constexpr int CurrentLayoutVersion = 220;

// Start-up step 3: brings tables written by older versions up to the current
// layout. The store records the version it has reached (table kivotra_layout,
// one row, raised inside each step's transaction), and each step looks at the
// catalogue before it alters, so a store missing a column gains it whatever
// a workstation's settings file says, and several workstations on one store
// run each step once. Tables created in this run are left alone. A step that
// fails is rolled back and tried again at the next start. Kivotra.ini's
// VerInfo/Ver is still written, for earlier installations.
void UpgradeTables(QSqlDatabase db, const CreatedNow &created);

// The layout version recorded in the store; 0 when it records none.
int StoreLayoutVersion(QSqlDatabase db);

} // namespace kivotra
