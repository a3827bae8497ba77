#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <optional>
#include <stdexcept>

namespace kivotra {

namespace lunar {

// A day of the Gregorian calendar extended to every year (year 0 and negative
// years included), with the extra rule that a year divisible by 4000 is common.
// Fields are not range-checked: a day past the end of its month counts on into
// the next month.
struct Date {
    int year = 0;
    int month = 1;
    int day = 1;
    friend bool operator==(const Date &, const Date &) = default;
};

// A local (Korean standard time) moment to the minute.
struct Moment {
    int year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    Date date() const { return {year, month, day}; }
    friend bool operator==(const Moment &, const Moment &) = default;
};

// Length of the cycle of solar terms, in minutes.
inline constexpr qint64 SolarYearMinutes = 525949;

// Minutes after a start of spring at which each of the 25 solar terms begins
// (index 24 is the next start of spring).
extern const std::array<qint64, 25> TermOffsets;
extern const std::array<const char *, 25> TermNames;
QString SexagenaryName(int index); // 0 = 甲子 … 59 = 癸亥
QString WeekdayName(int index);    // 0 = "일요일"
QString MansionName(int index);    // 0 = "角" … 27 = "진"

int DayOfYear(int year, int month, int day);
qint64 DaysBetween(Date a, Date b); // day number of a − day number of b
qint64 MinutesBetween(Moment a, Moment b);
Moment MomentAt(Moment base, qint64 offsetMinutes); // offset minutes before base

// Moon's longitude minus the sun's, in degrees [0, 360), at astronomical day t
// (days since 1995-12-31 00:00).
long double Elongation(long double t);

// How the new and full moon searches walk the elongation function. Both give
// the same moments; Stepwise evaluates every day, hour and minute on the way
// and is kept as the reference the faster search is checked against.
enum class MoonSearch { Skipping, Stepwise };

struct MoonPhases {
    Moment newMoon; // the new moon that starts the lunar month holding the date
    Moment fullMoon;
    Moment nextNewMoon;
    friend bool operator==(const MoonPhases &, const MoonPhases &) = default;
};
MoonPhases NewMoonsAround(Date date, MoonSearch search = MoonSearch::Skipping);

struct Pillars {
    int year = 0, month = 0, day = 0, hour = 0; // sexagenary name indexes 0..59
};
Pillars FourPillars(Date date, int hour, int minute);

struct Term {
    int index = 0; // into TermOffsets / TermNames
    Moment moment;
};
// This month's starting term, its mid-month term, next month's starting term.
std::array<Term, 3> TermsAround(Date date, int hour, int minute);

struct LunarDay {
    int year = 0;
    int month = 1;
    int day = 1;
    bool leap = false;  // an intercalary month
    bool large = false; // the month has 30 days
    friend bool operator==(const LunarDay &, const LunarDay &) = default;
};
LunarDay SolarToLunar(Date date, MoonSearch search = MoonSearch::Skipping);

// The solar date of a lunar date, counted from the new moon before the month's
// mid-term; a leap month (asked for with `leap`) is the month after it that
// carries the same number, and falls back to the ordinary month in a year
// without one. Nothing when the month is not found that way (this calendar's
// astronomy misses a few months) or lies outside 1..12.
std::optional<Date> LunarToSolar(int year, int month, int day, bool leap,
                                 MoonSearch search = MoonSearch::Skipping);

int WeekdayIndex(Date date);
int MansionIndex(Date date);

// "YYYY-MM-DD" read by position; throws DateTextError when a part is not a number.
Date ParseDateText(const QString &text);
QString FormatDateText(Date date);

} // namespace lunar

// A date text of the right length whose year, month or day is not a number.
class DateTextError : public std::runtime_error {
public:
    explicit DateTextError(const QString &text);
};

// Converts between solar and lunar dates and describes a solar date: weekday,
// lunar mansion, sexagenary names, the solar terms of its month and the moons
// around it. Every setting recomputes all properties and raises OnChange.
class TSolarLunar : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString SolarDate READ SolarDate WRITE setSolarDate NOTIFY OnChange)
    Q_PROPERTY(QString LunarDate READ LunarDate WRITE setLunarDate NOTIFY OnChange)
    Q_PROPERTY(bool IntercalaryMoon READ IntercalaryMoon WRITE setIntercalaryMoon NOTIFY OnChange)
    Q_PROPERTY(bool LargeMonthBool READ LargeMonthBool NOTIFY OnChange)
    Q_PROPERTY(QString WeekDayStr READ WeekDayStr NOTIFY OnChange)
    Q_PROPERTY(QString S28DayStr READ S28DayStr NOTIFY OnChange)
    Q_PROPERTY(QString zStr1 READ zStr1 NOTIFY OnChange)
    Q_PROPERTY(QString zStr2 READ zStr2 NOTIFY OnChange)
    Q_PROPERTY(QString zStr3 READ zStr3 NOTIFY OnChange)
    Q_PROPERTY(QString zStr4 READ zStr4 NOTIFY OnChange)
    Q_PROPERTY(QString zStr5 READ zStr5 NOTIFY OnChange)
    Q_PROPERTY(QString zStr6 READ zStr6 NOTIFY OnChange)
    Q_PROPERTY(QString zStr7 READ zStr7 NOTIFY OnChange)

public:
    explicit TSolarLunar(QObject *parent = nullptr);

    QString SolarDate() const { return m_solarDate; }
    QString LunarDate() const { return m_lunarDate; }
    bool IntercalaryMoon() const { return m_intercalaryMoon; }
    bool LargeMonthBool() const { return m_largeMonth; }
    QString WeekDayStr() const { return m_weekDay; }
    QString S28DayStr() const { return m_mansion; }
    QString zStr1() const { return m_z[0]; }
    QString zStr2() const { return m_z[1]; }
    QString zStr3() const { return m_z[2]; }
    QString zStr4() const { return m_z[3]; }
    QString zStr5() const { return m_z[4]; }
    QString zStr6() const { return m_z[5]; }
    QString zStr7() const { return m_z[6]; }

    // A text that is not 10 characters long empties the other date and changes
    // nothing else; a 10-character text that is not numeric throws DateTextError.
    void setSolarDate(const QString &value);
    // Converts with the current IntercalaryMoon. A lunar month that no new moon
    // starts leaves the component as it was.
    void setLunarDate(const QString &value);
    void setIntercalaryMoon(bool value);

Q_SIGNALS:
    void OnChange();

private:
    QString m_solarDate;
    QString m_lunarDate;
    bool m_intercalaryMoon = false;
    bool m_largeMonth = false;
    QString m_weekDay;
    QString m_mansion;
    std::array<QString, 7> m_z;
};

} // namespace kivotra
