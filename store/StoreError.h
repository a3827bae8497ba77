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
    // A driver may fail without a word: the message is never empty.
    explicit StoreError(const QSqlError &error)
        : StoreError(error.text().trimmed().isEmpty()
                         ? QStringLiteral("데이터 저장소가 이유를 알리지 않고 작업을 거부했습니다.")
                         : error.text().trimmed())
    {}
};

} // namespace kivotra
