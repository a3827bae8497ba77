#pragma once

#include <QString>
#include <stdexcept>

namespace kivotra {

// A business operation that did not complete. Logic throws one of the kinds
// below; a window shows it through RunStoreOperation (WidgetStoreOperation.h).
// The message is the operator's, in Korean; the detail is a library's own
// text (SQLite's, libzip's), which goes to the log only.
class OperationError : public std::runtime_error {
public:
    explicit OperationError(const QString &message, const QString &detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail)
    {}

    const QString &message() const { return m_message; }
    const QString &detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

// Input the operation will not take (a bad date, a number too long for its
// field). Refused before anything is written; the operator corrects it.
class InputRefused : public OperationError {
public:
    using OperationError::OperationError;
};

} // namespace kivotra
