#include "support/TestStore.h"

#include "foundation/CreateDB.h"

#include <stdexcept>

namespace kivotra::test {

TestStore::TestStore()
{
    if (!CreateMissingTables())
        throw std::runtime_error("the test store could not be created");
}

TestStore::~TestStore()
{
    CloseStore();
}

} // namespace kivotra::test
