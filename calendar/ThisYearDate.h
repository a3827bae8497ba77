#pragma once

#include <QString>

#include <optional>

namespace kivotra {

// This year's solar date of a stored birthday or anniversary "YYYY-MM-DD".
// `calendar` "양" (solar): this year with the stored month and day (characters
// 5 to 10), unchecked: a 29 February stays so in a common year, and a date
// stored without its year still gives one. "음" (lunar): the solar date of
// this year's lunar month and day in the official calendar, counted as an
// ordinary month; when that falls in next year, last year's lunar date is
// taken instead. Nothing for any other calendar text, a lunar date that is
// not a "YYYY-MM-DD" text of numbers, or a lunar day that cannot be converted; the
// caller then keeps what it had.
std::optional<QString> ThisYearDate(const QString &date, const QString &calendar);

} // namespace kivotra
