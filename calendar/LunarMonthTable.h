#pragma once

#include "calendar/SolarLunar.h"

#include <QString>

#include <optional>
#include <vector>

namespace kivotra {

// The official Korean lunar calendar: every lunar month with its first solar
// day and its length, as published by the Korea Astronomy and Space Science
// Institute, for the lunar years 1900 to 2050.
class LunarMonthTable {
public:
    struct Month {
        int year = 0;
        int month = 0;
        bool leap = false;
        lunar::Date first;
        int length = 0;
    };

    // The table shipped with the program.
    static const LunarMonthTable &official();

    // Lines "year month leap(0/1) YYYY-MM-DD length"; '#' starts a comment.
    static LunarMonthTable parse(const QString &text);

    const std::vector<Month> &months() const { return m_months; }
    std::optional<Month> find(int year, int month, bool leap) const;

    // The solar date of a lunar day (1 to 30) of a month in the table; a day
    // past the end of a short month counts on into the next month, as the
    // astronomical conversion does. Nothing for a month the table lacks.
    std::optional<lunar::Date> toSolar(int year, int month, int day, bool leap) const;

private:
    std::vector<Month> m_months; // ordered by year, month, leap
};

} // namespace kivotra
