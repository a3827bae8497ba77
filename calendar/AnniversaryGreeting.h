#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace kivotra {

// The congratulation shown before a sale when a customer's birthday or
// anniversary this year is near.
struct AnniversaryGreeting {
    QString firstLine;  // "홍길동님의"
    QString secondLine; // lines joined with "\r"
};

// A this-year date is due when it lies at most `days` whole days before or
// after today; an empty text or one that is not a valid date never is.
bool AnniversaryDue(const QString &thisYearDate, int days, const QDate &today);

// The greeting for a customer's name and this-year dates, or nothing when
// neither date is due.
std::optional<AnniversaryGreeting> GreetingFor(const QString &name, const QString &yBirthDay,
                                               const QString &yMarryDay, int days, const QDate &today);

// The greeting for the customer with this Num, with the window of days from
// the settings record (EventChk, 1 when unset). Throws StoreError.
std::optional<AnniversaryGreeting> GreetingForCustomer(QSqlDatabase db, qint64 customerNum, const QDate &today);

} // namespace kivotra
