#include "calendar/ThisYearDate.h"

#include "calendar/LunarMonthTable.h"
#include "calendar/SolarLunar.h"
#include "foundation/Clock.h"

namespace kivotra {

namespace {

// Years the official table covers go through it; the astronomical
// conversion, which is off by a day in about one month in a hundred, serves
// only beyond them.
std::optional<lunar::Date> solarOfLunar(int year, int month, int day)
{
    if (const auto official = LunarMonthTable::official().toSolar(year, month, day, false))
        return official;
    return lunar::LunarToSolar(year, month, day, false);
}

// "-MM-DD" in characters 5 to 10, whatever the first four hold.
bool hasMonthAndDay(const QString &date)
{
    if (date.size() != 10 || date[4] != QLatin1Char('-') || date[7] != QLatin1Char('-'))
        return false;
    for (int i : {5, 6, 8, 9})
        if (!date[i].isDigit())
            return false;
    return true;
}

} // namespace

std::optional<QString> ThisYearDate(const QString &date, const QString &calendar)
{
    const bool solar = calendar == QStringLiteral("양");
    const bool lunarCalendar = calendar == QStringLiteral("음");
    if (!solar && !lunarCalendar)
        return std::nullopt;

    const int year = Clock::today().year();
    // A solar date keeps its month and day unchecked, whatever its year
    // holds: a date stored without one ("    -05-05") is still this year's.
    if (solar) {
        if (!hasMonthAndDay(date))
            return std::nullopt;
        return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + date.mid(4, 6);
    }

    lunar::Date stored;
    try {
        stored = lunar::ParseDateText(date);
    } catch (const DateTextError &) {
        return std::nullopt;
    }

    if (stored.month < 1 || stored.month > 12 || stored.day < 1 || stored.day > 30)
        return std::nullopt;
    std::optional<lunar::Date> result = solarOfLunar(year, stored.month, stored.day);
    if (result && result->year > year)
        result = solarOfLunar(year - 1, stored.month, stored.day);
    if (!result)
        return std::nullopt;
    return lunar::FormatDateText(*result);
}

} // namespace kivotra
