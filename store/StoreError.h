#pragma once

#include "foundation/OperationError.h"

#include <QSqlError>

namespace kivotra {

// A failure of the data store. Business operations throw it from inside their
// transaction; the window that started the operation shows it through
// RunStoreOperation.
class StoreError : public OperationError {
public:
    explicit StoreError(const QString &message) : OperationError(message) {}
    explicit StoreError(const QSqlError &error) : StoreError(error.text()) {}
};

} // namespace kivotra
