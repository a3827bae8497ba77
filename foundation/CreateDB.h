#pragma once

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
void CloseStore();

// Creates every missing table, its indexes and the default settings record,
// and rebuilds missing indexes; existing data are never dropped.
// Throws StoreError with the store's own text when that fails.
CreatedNow CreateTablesIn(QSqlDatabase db);

// Start-up step 2: the store driver, the alias, the data folder, the store and
// its tables. Shows the start-up failure message and gives nothing when the
// program must end. DataPath is set on success.
std::optional<CreatedNow> CreateMissingTables();

} // namespace kivotra
