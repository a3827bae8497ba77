#pragma once

#include "support/ScriptedPrompter.h"
#include "support/TestFolders.h"

namespace kivotra::test {

// A fresh program folder with an empty store of every table, and a scripted
// prompter recording the messages; the store is closed again at the end.
// Construct it in a test's init() and destroy it in cleanup().
class TestStore {
public:
    TestStore(); // throws std::runtime_error when the tables cannot be made
    ~TestStore();

    TestFolders folders;
    ScriptedPrompter prompter;
};

} // namespace kivotra::test
