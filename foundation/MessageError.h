#pragma once

#include <QString>
#include <stdexcept>

namespace kivotra {

// A failure whose text is meant for the operator as it stands: logic throws
// it, the window shows message().
class MessageError : public std::runtime_error {
public:
    explicit MessageError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kivotra
