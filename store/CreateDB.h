#pragma once

#include "store/DataAlias.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace kivotra {

// Which of the tables that the upgrade may alter were created in this run:
// a table created now already has the current layout.
struct CreatedNow {
    bool Gomast = false;
    bool InOut = false;
    bool Temp = false;
    bool Setup = false;
};

// The store's connection name and its file inside the data folder.
inline constexpr char StoreConnectionName[] = "Kivotra";
QString StoreFile(const QString &dataPath);

// The open store connection.
QSqlDatabase Store();

// Opens the store file of the data folder as the "Kivotra" connection, with
// durable commits. A file that is not a store is left untouched: StoreError.
QSqlDatabase OpenStore(const QString &dataPath);
// Opens a server store as the named connection (the store's own by default),
// with durable commits. StoreError with the operator's message when the
// server cannot be reached or refuses the login.
QSqlDatabase OpenServerStore(const ServerAlias &server,
                             const QString &connection = QLatin1String(StoreConnectionName));
void CloseStore();

// Creates every missing table, its indexes and the default settings record,
// and rebuilds missing indexes; existing data are never dropped.
// Throws StoreError with the store's own text when that fails.
CreatedNow CreateTablesIn(QSqlDatabase db);

// The outcome of start-up step 2.
struct StoreStart {
    std::optional<CreatedNow> created; // nothing: the program ends with `failure`
    QString failure;
    // The store is an SQLite file on a network file system: told to the
    // operator, and the program goes on.
    QString warning;
    // A quick check found the store damaged: told to the operator, and the
    // program goes on so that a backup can be restored or the store
    // repaired. The store is held for reading (HoldDamagedStore) and no
    // table is added to it; nor is it upgraded.
    QString damage;
    // The store is too large to check during start-up: check it once the main
    // window shows (StoreCheckRunner).
    bool checkLater = false;

    explicit operator bool() const { return created.has_value(); }
    const CreatedNow *operator->() const { return &*created; }
    const CreatedNow &operator*() const { return *created; }
};

// Start-up step 2: the store driver, the alias, the data folder, the store and
// its tables. Asks and shows nothing: the caller shows `failure` and ends, or
// shows `warning` and `damage` and goes on. DataPath is set on success. Nothing is created
// when the alias points at a folder that is missing, relative or unreadable,
// and an existing store file is never changed before it proved to be a
// writable store.
StoreStart CreateMissingTables();

} // namespace kivotra
