/*
 * Reads the configured window of days and the customer's stored this-year dates, then turns
 * whichever dates fall inside the window into a two-part congratulation. GreetingForCustomer does
 * the database reads and hands plain values on, so the wording and the date test work without a
 * store.
 */
#include "calendar/AnniversaryGreeting.h"

#include "store/Records.h"
#include "text/DateText.h"

#include <QSqlQuery>

#include <cstdlib>

namespace kivotra {

bool AnniversaryDue(const QString &thisYearDate, int days, const QDate &today)
{
    // QDate::daysTo gives 0 when either date is invalid, which would count as due, so text that is
    // no date must leave here.
    if (!IsDateText(thisYearDate))
        return false;
    const QDate date = QDate::fromString(thisYearDate.trimmed(), QLatin1String(IsoDateFormat));
    // The count is negative for a past date; with days 1 and today 10 May, 9 to 11 May are due.
    return std::llabs(today.daysTo(date)) <= days;
}

std::optional<AnniversaryGreeting> GreetingFor(const QString &name, const QString &yBirthDay,
                                               const QString &yMarryDay, int days, const QDate &today)
{
    const bool birthday = AnniversaryDue(yBirthDay, days, today);
    const bool anniversary = AnniversaryDue(yMarryDay, days, today);
    if (!birthday && !anniversary)
        return std::nullopt;

    AnniversaryGreeting g;
    g.firstLine = name + QStringLiteral("님의");
    if (birthday && anniversary)
        g.secondLine = QStringLiteral("생일[") + yBirthDay + QStringLiteral("] 과\r기념일[") + yMarryDay
            + QStringLiteral("] 를 축하드립니다.");
    else if (birthday)
        g.secondLine = QStringLiteral("생일[") + yBirthDay + QStringLiteral("] 을 축하드립니다.");
    else
        g.secondLine = QStringLiteral("기념일[") + yMarryDay + QStringLiteral("] 을 축하드립니다.");
    return g;
}

std::optional<AnniversaryGreeting> GreetingForCustomer(QSqlDatabase db, qint64 customerNum, const QDate &today)
{
    QSqlQuery setup = Exec(db, QStringLiteral("SELECT EventChk FROM Setup ORDER BY Num LIMIT 1"));
    // A missing row or NULL gives 1, but a stored 0 stays 0, and then only the day itself is due.
    const int days = setup.next() && !setup.value(0).isNull() ? setup.value(0).toInt() : 1;
    setup.finish();

    QSqlQuery customer =
        Exec(db, QStringLiteral("SELECT gName, YbirthDay, YMarryDay FROM Gomast WHERE Num = ?"), {customerNum});
    if (!customer.next())
        return std::nullopt;
    return GreetingFor(customer.value(0).toString(), customer.value(1).toString(), customer.value(2).toString(),
                       days, today);
}

} // namespace kivotra
