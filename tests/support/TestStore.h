#pragma once

#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"

#include <QString>

namespace kivotra::test {

// Store-level test programs run twice: on an SQLite file, and with
// KIVOTRA_TEST_STORE=postgresql on a PostgreSQL server the program starts
// itself (PostgresServer::shared()). CMake registers the second run.
bool StoreOnServer();

// Points the alias at a fresh, empty database of the test's server, so that
// the program's own start-up (CreateMissingTables) opens the server store.
// The alias registry is the one of the current TestFolders.
void UseServerStore(const QString &alias = QStringLiteral("Kivotra"));

// A fresh program folder with an empty store of every table, and a scripted
// prompter recording the messages; the store is closed again at the end.
// Construct it in a test's init() and destroy it in cleanup(). On a server
// run the store is a fresh database of the server.
class TestStore {
public:
    TestStore(); // throws std::runtime_error when the tables cannot be made
    ~TestStore();

    TestFolders folders;
    ScriptedPrompter prompter;
};

} // namespace kivotra::test
