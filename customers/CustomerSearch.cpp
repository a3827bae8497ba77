#include "customers/CustomerSearch.h"

#include "foundation/Records.h"
#include "foundation/TextHelpers.h"
#include "foundation/uDm.h"

#include <QSqlQuery>

namespace kivotra {

namespace {
constexpr int MaxNumberWidth = 20;
constexpr int DefaultNumberWidth = 5;
} // namespace

QString CleanSearchText(const QString& text)
{
    return RemoveText(text.trimmed(), QStringLiteral("'"));
}

bool OpenCustomerMatches(TDm& dm, SearchOption option, const QString& text)
{
    QString field;
    switch (option) {
    case SearchOption::HomePhone:
        field = QStringLiteral("Tel1");
        break;
    case SearchOption::Mobile:
        field = QStringLiteral("HP");
        break;
    case SearchOption::Name:
        field = QStringLiteral("gName");
        break;
    case SearchOption::CarNumber:
        field = QStringLiteral("CarNo2");
        break;
    case SearchOption::CustomerNumber:
        return false;
    }
    return dm.OpenAnalyze(
        QStringLiteral("SELECT Gono, gName, Tel1, HP, COALESCE(CarNo1, '') || COALESCE(CarNo2, '') AS CarNo "
                       "FROM Gomast WHERE %1 LIKE ? ORDER BY Gono")
            .arg(field),
        {QLatin1Char('%') + text + QLatin1Char('%')});
}

std::optional<QString> CustomerNumberOf(const QString& text, int readEnd)
{
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const int width = std::clamp(readEnd, 0, MaxNumberWidth);
    QString digits = QString::number(number);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    digits = digits.rightJustified(width, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + digits : digits;
}

int CustomerNumberWidth(QSqlDatabase db)
{
    QSqlQuery q = Exec(db, QStringLiteral("SELECT ReadEnd FROM Setup"));
    return q.next() && !q.value(0).isNull() ? q.value(0).toInt() : DefaultNumberWidth;
}

} // namespace kivotra
