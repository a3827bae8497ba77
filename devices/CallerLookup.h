#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace kivotra {

// The main window's title between calls.
inline const QString MainWindowTitle = QStringLiteral("포인트 관리");

struct Caller {
    QString Gono;
    QString gName;
};

// The customer with this number as mobile number (numbers beginning "01") or
// home number, as stored in the dashed form; the first when several share it.
// An empty number is nobody's.
std::optional<Caller> FindCaller(QSqlDatabase db, const QString &number);

// The main window's title while a call from this number is shown.
QString CallerTitle(const QString &number, const std::optional<Caller> &caller);

} // namespace kivotra
