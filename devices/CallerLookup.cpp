#include "devices/CallerLookup.h"

#include "store/Records.h"

namespace kivotra {

std::optional<Caller> FindCaller(QSqlDatabase db, const QString &number)
{
    // Customers without a phone number keep the field empty: a call whose
    // number formats to nothing must not land on one of them.
    if (number.isEmpty())
        return std::nullopt;
    const QString sql = number.startsWith(QLatin1String("01"))
        ? QStringLiteral("SELECT Gono, gName FROM Gomast WHERE HP = ? ORDER BY Num LIMIT 1")
        : QStringLiteral("SELECT Gono, gName FROM Gomast WHERE TEL1 = ? ORDER BY Num LIMIT 1");
    QSqlQuery q = Exec(db, sql, {number});
    if (!q.next())
        return std::nullopt;
    return Caller{q.value(0).toString(), q.value(1).toString()};
}

QString CallerTitle(const QString &number, const std::optional<Caller> &caller)
{
    const QString who = caller ? caller->gName + QStringLiteral(" : ") + number : number;
    return MainWindowTitle + QLatin1Char('[') + who + QStringLiteral("]에서 전화가 왔습니다.");
}

} // namespace kivotra
