#include "customers/ThisYearDate.h"

#include "customers/LunarMonthTable.h"
#include "customers/SolarLunar.h"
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

} // namespace

std::optional<QString> ThisYearDate(const QString &date, const QString &calendar)
{
    const bool solar = calendar == QStringLiteral("양");
    const bool lunarCalendar = calendar == QStringLiteral("음");
    if (!solar && !lunarCalendar)
        return std::nullopt;

    lunar::Date stored;
    try {
        stored = lunar::ParseDateText(date);
    } catch (const DateTextError &) {
        return std::nullopt;
    }

    const int year = Clock::today().year();
    if (solar)
        return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) + date.mid(4);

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
