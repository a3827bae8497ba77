/*
 * Names weekdays in Korean, writes dates as ISO text and checks typed text against that same
 * format.
 */
#include "text/DateText.h"

#include "text/TextHelpers.h"

namespace kivotra {

QString KoreanWeekdayName(const QDate &date)
{
    static const QString names[7] = {QStringLiteral("일"), QStringLiteral("월"), QStringLiteral("화"),
                                     QStringLiteral("수"), QStringLiteral("목"), QStringLiteral("금"),
                                     QStringLiteral("토")};
    if (!date.isValid())
        return {};
    return names[date.dayOfWeek() % 7]; // Qt counts Monday 1 .. Sunday 7
}

bool IsDateText(const QString &text)
{
    // Ten characters must remain without blanks: "2026-1-5" has 8, and an empty box with only its
    // two dashes has 2.
    if (RemoveText(text, QStringLiteral(" ")).size() <= 9)
        return false;
    return QDate::fromString(text.trimmed(), QLatin1String(IsoDateFormat)).isValid();
}

QString FormatIsoDate(const QDate &date)
{
    return date.toString(QLatin1String(IsoDateFormat));
}

} // namespace kivotra
