#pragma once

#include <functional>

class QDialog;

namespace kivotra {

// Every modal window is shown through showModal. A test installs a hook that
// runs inside the dialog's own event loop, drives it and closes it.
int showModal(QDialog &dialog);

using ModalHook = std::function<void(QDialog &)>;
void installModalHook(ModalHook hook); // an empty hook restores plain exec()

} // namespace kivotra
