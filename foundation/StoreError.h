#pragma once

#include <QSqlError>
#include <QString>
#include <stdexcept>

namespace kivotra {

// A failure of the data store. Business operations throw it from inside their
// transaction; the window that started the operation shows what() to the operator.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    explicit StoreError(const QSqlError &error) : StoreError(error.text()) {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kivotra
