#pragma once

#include "foundation/OperationError.h"

#include <QSqlError>

namespace kivotra {

// The operator's text for a failure of the store: Korean for what a shop
// meets (a full disk, a store held read-only or damaged, a disk that fails),
// the store's own text otherwise. The store's text always goes to the
// error's detail, for the log.
QString StoreErrorText(const QSqlError &error);

// A failure of the data store. Business operations throw it from inside their
// transaction; the window that started the operation shows it through
// RunStoreOperation.
class StoreError : public OperationError {
public:
    explicit StoreError(const QString &message, const QString &detail = {}) : OperationError(message, detail) {}
    explicit StoreError(const QSqlError &error) : StoreError(StoreErrorText(error), error.text()) {}
};

// The disk of the folder has no room left for the store's next writes.
bool DiskNearlyFull(const QString &folder);
// The operator is told the disk is full, naming the folder.
QString DiskFullText(const QString &folder);

} // namespace kivotra
