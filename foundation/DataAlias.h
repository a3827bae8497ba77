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
// that name (trimmed, any case) exists; the Data folder is created only then.
// Throws StoreError naming the registry when it exists but cannot be read (an
// unreadable registry is never taken for a missing one) or cannot be written.
void EnsureDataAlias(const QString &alias);

// The alias's data folder as registered, or why it cannot be used. Nothing is
// created here: a registered folder that is missing is an unmounted share or a
// removed disk, not a new shop.
struct AliasDataPath {
    enum class Problem { None, RegistryUnreadable, NoPath, RelativePath, FolderMissing, NotAFolder };
    QString path; // the folder, or the registry when the problem is about it
    Problem problem = Problem::None;
};
AliasDataPath GetAliasDataPath(const QString &alias);

// The operator's message for a problem, naming the path.
QString AliasProblemText(const AliasDataPath &lookup);

} // namespace kivotra
