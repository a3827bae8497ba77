#pragma once

#include "support/TestStore.h"
#include "support/WidgetInput.h"
#include "widgets/WidgetModal.h"

#include <QDialog>
#include <QTest>
#include <functional>
#include <memory>

namespace kivotra::test {

// The fixture of a register window test: a fresh store, the list window and
// its entry form (Entry), which the test drives whenever the window opens it.
// Header only: for tests linking the windows. Make the store in init() and
// call closeAll() in cleanup().
template <typename Window, typename Entry> class RegisterWindow {
protected:
    std::unique_ptr<TestStore> store;
    std::unique_ptr<Window> window;

    // Opens the list window; the entry form, whenever it opens, runs the
    // steps once it has the keyboard. Without steps no form may open.
    void open(const std::function<void(QDialog &)> &entry = {})
    {
        installModalHook([entry](QDialog &dialog) {
            QVERIFY(takeKeyboard(dialog));
            QVERIFY(qobject_cast<Entry *>(&dialog));
            QVERIFY(entry);
            entry(dialog);
        });
        window = std::make_unique<Window>();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void closeAll()
    {
        window.reset();
        installModalHook({});
        store.reset();
    }
};

} // namespace kivotra::test
