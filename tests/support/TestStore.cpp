#include "support/TestStore.h"

#include "store/CreateDB.h"
#include "store/DataAlias.h"
#include "support/PostgresServer.h"

#include <stdexcept>

namespace kivotra::test {

bool StoreOnServer()
{
    return qEnvironmentVariable("KIVOTRA_TEST_STORE") == QLatin1String("postgresql");
}

void UseServerStore(const QString &alias)
{
    const QString database = QStringLiteral("kivotra");
    PostgresServer &server = PostgresServer::shared();
    server.emptyDatabase(database);
    RegisterServerAlias(alias, server.alias(database));
}

TestStore::TestStore()
{
    // The alias must point at the server before the tables are made, as CreateMissingTables()
    // opens the store it names.
    if (StoreOnServer())
        UseServerStore();
    const StoreStart start = CreateMissingTables();
    if (!start)
        throw std::runtime_error(("the test store could not be created: " + start.failure).toStdString());
}

TestStore::~TestStore()
{
    // The body runs before the members go, so the store closes while its folders and the prompter
    // still exist.
    CloseStore();
}

} // namespace kivotra::test
