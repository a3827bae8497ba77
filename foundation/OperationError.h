#pragma once

#include <QString>
#include <stdexcept>

namespace kivotra {

// A business operation that did not complete. Logic throws one of the kinds
// below; a window shows it through RunStoreOperation (WidgetStoreOperation.h).
class OperationError : public std::runtime_error {
public:
    explicit OperationError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
    {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Input the operation will not take (a bad date, a number too long for its
// field). Refused before anything is written; the operator corrects it.
class InputRefused : public OperationError {
public:
    using OperationError::OperationError;
};

} // namespace kivotra
