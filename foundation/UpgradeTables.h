#pragma once

#include "foundation/CreateDB.h"

namespace kivotra {

// The data-layout version every run leaves in Kivotra.ini.
inline constexpr int CurrentLayoutVersion = 210;

// Start-up step 3: brings tables written by older versions up to the current
// layout, driven by VerInfo/Ver of Kivotra.ini. Tables created in this run are
// left alone. A step that fails is skipped and not tried again.
void UpgradeTables(QSqlDatabase db, const CreatedNow &created);

// The upgrade steps past the given layout version, without recording the
// version: for a store brought in from elsewhere (a restored backup), which
// is taken as version 1 when its own is unknown. A step whose columns are
// there already changes nothing.
void UpgradeTablesFrom(QSqlDatabase db, const CreatedNow &created, int version);

} // namespace kivotra
