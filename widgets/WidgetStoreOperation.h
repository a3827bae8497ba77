#pragma once

#include "foundation/OperationError.h"

#include <functional>
#include <optional>
#include <type_traits>

namespace kivotra {

// Shows a failed operation to the operator through the message service: an
// input refusal as a warning, anything else as an error, which is also logged.
void ShowOperationError(const OperationError &error);

// Reopens the store's server connection when it was lost since the last
// operation. Throws StoreError naming the server when it is still not there.
void ReopenStoreIfLost();

// Runs one operation of a window (usually a business operation on the store).
// What it throws as an OperationError is shown by ShowOperationError and
// stops there. Each starts on a working store: a server connection lost
// during an earlier operation is reopened first. An operation returning
// nothing gives whether it completed;
// one returning a value gives it, or std::nullopt when it failed.
template <class Op> auto RunStoreOperation(Op &&op)
{
    using Result = std::invoke_result_t<Op>;
    if constexpr (std::is_void_v<Result>) {
        try {
            ReopenStoreIfLost();
            std::invoke(std::forward<Op>(op));
            return true;
        } catch (const OperationError &e) {
            ShowOperationError(e);
            return false;
        }
    } else {
        try {
            ReopenStoreIfLost();
            return std::optional<Result>(std::invoke(std::forward<Op>(op)));
        } catch (const OperationError &e) {
            ShowOperationError(e);
            return std::optional<Result>();
        }
    }
}

} // namespace kivotra
