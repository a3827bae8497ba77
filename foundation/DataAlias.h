#pragma once

#include <QString>

namespace kivotra {

// The data store is reached through a named alias in a small machine-level
// registry (aliases.ini in the user's configuration folder, or the folder
// named by KIVOTRA_CONFIG_DIR). Pointing the alias at another folder moves the
// whole store there; the program never changes an existing alias.

QString AliasRegistryPath();

// The store's driver is present.
bool IsEngineAvailable();

// Adds the alias, pointing at Data in the program folder, unless an alias of
// that name (trimmed, any case) exists. Throws StoreError on failure.
void EnsureDataAlias(const QString &alias);

// The alias's data folder; the program folder's Data when it cannot be read.
QString GetAliasDataPath(const QString &alias);

} // namespace kivotra
