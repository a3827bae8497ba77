#include "calendar/SolarLunar.h"

#include "foundation/Clock.h"

#include <algorithm>
#include <cmath>

namespace kivotra {

namespace lunar {

const std::array<qint64, 25> TermOffsets = {
    0,      21355,  42843,  64498,  86335,  108366, 130578, 152958, 175471, 198077, 220728, 243370, 265955,
    288432, 310767, 332928, 354903, 376685, 398290, 419736, 441060, 462295, 483493, 504693, 525949,
};

const std::array<const char *, 25> TermNames = {
    "입춘", "우수", "경칩", "춘분", "청명", "곡우", "입하", "소만", "망종", "하지", "소서", "대서", "입추",
    "처서", "백로", "추분", "한로", "상강", "입동", "소설", "대설", "동지", "소한", "대한", "입춘",
};

namespace {

const Moment Epoch{1996, 2, 4, 22, 8}; // a start of spring
const Date DayOrigin{1995, 12, 31};    // t = 0
const Date SundayOrigin{1996, 2, 4};   // a Sunday, also the day-name origin

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return -floorDiv(-a, b);
}

qint64 floorMod(qint64 a, qint64 b)
{
    return a - floorDiv(a, b) * b;
}

bool isLeapYear(qint64 y)
{
    return (y % 4 == 0) - (y % 100 == 0) + (y % 400 == 0) - (y % 4000 == 0) == 1;
}

int monthLength(qint64 y, int m)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[m - 1] + (m == 2 && isLeapYear(y) ? 1 : 0);
}

// Days from 0000-01-01 to the first of January of year y.
qint64 daysBeforeYear(qint64 y)
{
    return 365 * y + ceilDiv(y, 4) - ceilDiv(y, 100) + ceilDiv(y, 400) - ceilDiv(y, 4000);
}

qint64 dayNumber(Date d)
{
    // A month outside 1..12 counts on into the neighbouring years, as a day
    // past the end of its month counts on into the next month.
    const qint64 months = qint64(d.year) * 12 + (d.month - 1);
    const qint64 y = floorDiv(months, 12);
    const int m = int(floorMod(months, 12)) + 1;
    qint64 n = daysBeforeYear(y);
    for (int i = 1; i < m; ++i)
        n += monthLength(y, i);
    return n + d.day;
}

Date dateOfDayNumber(qint64 n)
{
    qint64 y = floorDiv(n * 10000, 3652425);
    while (daysBeforeYear(y) >= n)
        --y;
    while (daysBeforeYear(y + 1) < n)
        ++y;
    qint64 rest = n - daysBeforeYear(y);
    int m = 1;
    while (rest > monthLength(y, m)) {
        rest -= monthLength(y, m);
        ++m;
    }
    return {int(y), m, int(rest)};
}

qint64 minuteNumber(Moment m)
{
    return dayNumber(m.date()) * 1440 + qint64(m.hour) * 60 + m.minute;
}

Moment momentOfMinuteNumber(qint64 n)
{
    const Date d = dateOfDayNumber(floorDiv(n, 1440));
    const qint64 minuteOfDay = floorMod(n, 1440);
    return {d.year, d.month, d.day, int(minuteOfDay / 60), int(minuteOfDay % 60)};
}

long double Norm(long double x)
{
    x -= 360.0L * std::trunc(x / 360.0L);
    while (x < 0)
        x += 360.0L;
    while (x >= 360.0L)
        x -= 360.0L;
    return x;
}

Moment localMoment(long double t)
{
    return MomentAt({DayOrigin.year, DayOrigin.month, DayOrigin.day, 0, 0},
                    -qint64(std::trunc((t + 0.375L) * 1440.0L)));
}

long double dayCount(Date d)
{
    return static_cast<long double>(DaysBetween(d, DayOrigin));
}

// One stage of a moon search: from t, keep stepping while the elongation
// stays on the near side of a threshold, and give the first t where it no
// longer does.
//
// The stepwise form evaluates the elongation at every step. The skipping form
// gives the same t: the elongation cannot change by more than MaxRate degrees
// per day (its derivative, summed term by term, lies between 10.8 and 13.6),
// so while the current value is far from the nearest point where the test
// could flip, the next steps are known to keep going without evaluating them.
// The skipped t values are still produced by the same repeated additions, so
// every evaluated t and every returned t is bit-for-bit the stepwise one.
enum class Keep { Below, Above };

struct Stage {
    long double step; // days; negative walks back in time
    Keep keep;        // keep stepping while E < limit (Below) or E > limit (Above)
    long double limit;
};

constexpr long double MaxRate = 14.0L; // degrees per day, with margin
constexpr long double Slack = 1e-6L;   // degrees, far above evaluation error

bool keepsGoing(const Stage &s, long double e)
{
    return s.keep == Keep::Below ? e < s.limit : e > s.limit;
}

// Degrees the elongation must move, in the walking direction, before the test
// of the stage can fail. The elongation grows with t and wraps from 360 to 0.
long double distanceToFlip(const Stage &s, long double e)
{
    const bool forward = s.step > 0;
    if (forward)
        return s.keep == Keep::Below ? s.limit - e : 360.0L - e;
    return s.keep == Keep::Above ? e - s.limit : e;
}

// A point of a search with its elongation, so the next stage, which starts
// where the last one stopped, does not evaluate it again.
struct Point {
    long double t;
    long double e;
};

Point walk(Point p, const Stage &s, MoonSearch search)
{
    const long double stepDegrees = MaxRate * std::fabs(s.step);
    while (keepsGoing(s, p.e)) {
        qint64 sure = 0; // further steps known to keep going
        if (search == MoonSearch::Skipping) {
            const long double room = distanceToFlip(s, p.e) - Slack;
            if (room > stepDegrees)
                sure = qint64(std::ceil(room / stepDegrees)) - 1;
        }
        for (qint64 i = 0; i <= sure; ++i)
            p.t += s.step;
        p.e = Elongation(p.t);
    }
    return p;
}

Point walk(Point p, std::initializer_list<Stage> stages, MoonSearch search)
{
    for (const Stage &s : stages)
        p = walk(p, s, search);
    return p;
}

Point startAt(long double t)
{
    return {t, Elongation(t)};
}

constexpr long double Day = 1.0L;
constexpr long double Hour = 0.04166666666L;
constexpr long double Minute = 0.000694444L;

int nameIndex(qint64 n, int count)
{
    return int(floorMod(n, count));
}

// Minutes before the epoch (negative after it), and minutes since the latest
// start of spring, of a moment.
struct SolarPosition {
    qint64 beforeEpoch;
    qint64 sinceSpring;
    int monthNumber; // 0 = the month that begins with 입춘
};

SolarPosition solarPosition(Date date, int hour, int minute)
{
    SolarPosition p{};
    p.beforeEpoch = MinutesBetween(Epoch, {date.year, date.month, date.day, hour, minute});
    p.sinceSpring = floorMod(SolarYearMinutes - p.beforeEpoch % SolarYearMinutes, SolarYearMinutes);
    for (int i = 0; i < 12; ++i) {
        if (TermOffsets[2 * i] <= p.sinceSpring && p.sinceSpring < TermOffsets[2 * i + 2]) {
            p.monthNumber = i;
            break;
        }
    }
    return p;
}

bool inMonthFrom(const Moment &m, const Moment &start)
{
    return m.month == start.month && m.day >= start.day;
}

bool inMonthBefore(const Moment &m, const Moment &end)
{
    return m.month == end.month && m.day < end.day;
}

int previousMonth(int month)
{
    return month == 1 ? 12 : month - 1;
}

// A signed whole number and nothing else: no blanks, no letters.
int parseNumber(const QString &part, const QString &whole)
{
    const qsizetype sign = (part.startsWith('-') || part.startsWith('+')) ? 1 : 0;
    const bool digits = part.size() > sign && std::all_of(part.begin() + sign, part.end(), [](QChar c) {
                            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
                        });
    bool ok = false;
    const int value = part.toInt(&ok);
    if (!digits || !ok)
        throw DateTextError(whole);
    return value;
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString fourDigits(int n)
{
    if (n < 0)
        return QLatin1Char('-') + QStringLiteral("%1").arg(-n, 3, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// "2003년 10월 09일 01시 54분"
QString momentText(const Moment &m)
{
    return fourDigits(m.year) + "년 " + twoDigits(m.month) + "월 " + twoDigits(m.day) + "일 " + twoDigits(m.hour)
        + "시 " + twoDigits(m.minute) + "분";
}

} // namespace

QString SexagenaryName(int index)
{
    static const QString stems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
    static const QString branches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");
    return QString(stems[index % 10]) + branches[index % 12];
}

QString WeekdayName(int index)
{
    static const char *const names[7] = {"일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"};
    return QString::fromUtf8(names[index]);
}

QString MansionName(int index)
{
    static const char *const names[28] = {
        "角", "亢", "저", "房", "心", "尾", "箕", "斗", "牛", "女", "虛", "危", "室", "壁",
        "奎", "누", "胃", "昴", "畢", "자", "參", "井", "鬼", "柳", "星", "張", "翼", "진",
    };
    return QString::fromUtf8(names[index]);
}

int DayOfYear(int year, int month, int day)
{
    return int(dayNumber({year, month, day}) - daysBeforeYear(year));
}

qint64 DaysBetween(Date a, Date b)
{
    return dayNumber(a) - dayNumber(b);
}

qint64 MinutesBetween(Moment a, Moment b)
{
    return DaysBetween(a.date(), b.date()) * 1440 + qint64(a.hour - b.hour) * 60 + (a.minute - b.minute);
}

Moment MomentAt(Moment base, qint64 offsetMinutes)
{
    return momentOfMinuteNumber(minuteNumber(base) - offsetMinutes);
}

long double Elongation(long double t)
{
    const long double pi = 3.14159265358979323846L;

    const long double Ls = 0.98564736L * t + 278.956807L;
    const long double Ps = 4.708e-05L * t + 282.869498L;
    const long double Ms = (Ls - Ps) * pi / 180.0L;
    const long double sun = Norm(Ls + 1.919L * std::sin(Ms) + 0.02L * std::sin(2 * Ms));

    const long double Lm = 13.17639648L * t + 27.836584L;
    const long double Pm = 0.11140356L * t + 280.425774L;
    const long double Mm = (Lm - Pm) * pi / 180.0L;
    const long double N = 202.489407L - 0.05295377L * t;
    const long double F = 2 * (Lm - N) * pi / 180.0L;
    const long double moon =
        Norm(Lm + 5.068889L * std::sin(Mm) + 0.146111L * std::sin(2 * Mm) + 0.01L * std::sin(3 * Mm)
             - 0.238056L * std::sin(Ms) - 0.087778L * std::sin(Mm + Ms) + 0.048889L * std::sin(Mm - Ms)
             - 0.129722L * std::sin(F) - 0.011111L * std::sin(F - Mm) - 0.012778L * std::sin(F + Mm));
    return Norm(moon - sun);
}

namespace {

// The lunar conversions only need the new moons; the full-moon search, a third
// of the work, is left out for them.
enum class FullMoon { Wanted, NotWanted };

MoonPhases moonPhases(Date date, MoonSearch search, FullMoon fullMoon)
{
    const Point start = startAt(dayCount(date));
    MoonPhases r;

    const Point u = walk(
        start, {{-Day, Keep::Above, 13.5L}, {-Hour, Keep::Above, 1.0L}, {-Minute, Keep::Below, 359.99L}}, search);
    r.newMoon = localMoment(u.t);

    Point v = walk(start, {{Day, Keep::Below, 346.5L}, {Hour, Keep::Below, 359.0L}, {Minute, Keep::Above, 0.01L}},
                   search);
    r.nextNewMoon = localMoment(v.t);

    if (r.nextNewMoon.month == date.month && r.nextNewMoon.day == date.day) {
        // The date is itself a new-moon day: its month starts there.
        r.newMoon = r.nextNewMoon;
        v = walk(v, {{Day, Keep::Below, 347.0L}, {Hour, Keep::Below, 359.0L}, {Minute, Keep::Above, 0.01L}},
                 search);
        r.nextNewMoon = localMoment(v.t);
    }
    if (fullMoon == FullMoon::NotWanted)
        return r;

    const Point w =
        walk(startAt(dayCount(r.newMoon.date()) + 12),
             {{Day, Keep::Below, 166.5L}, {Hour, Keep::Below, 179.0L}, {Minute, Keep::Below, 179.99L}}, search);
    r.fullMoon = localMoment(w.t);
    return r;
}

} // namespace

MoonPhases NewMoonsAround(Date date, MoonSearch search)
{
    return moonPhases(date, search, FullMoon::Wanted);
}

Pillars FourPillars(Date date, int hour, int minute)
{
    const SolarPosition p = solarPosition(date, hour, minute);
    Pillars r;
    const qint64 cycles = p.beforeEpoch / SolarYearMinutes + (p.beforeEpoch >= 0 ? 1 : 0);
    r.year = nameIndex(12 - cycles, 60);
    r.month = int((p.monthNumber + 12 * (r.year % 10 % 5) + 2) % 60);
    r.day = nameIndex(7 + DaysBetween(date, SundayOrigin), 60);

    const int minuteOfDay = hour * 60 + minute;
    int branch = 0;
    if (minuteOfDay >= 23 * 60 + 30)
        r.day = (r.day + 1) % 60;
    else if (minuteOfDay >= 90)
        branch = (minuteOfDay - 90) / 120 + 1;
    r.hour = branch + 12 * (r.day % 10 % 5);
    return r;
}

std::array<Term, 3> TermsAround(Date date, int hour, int minute)
{
    const SolarPosition p = solarPosition(date, hour, minute);
    std::array<Term, 3> r;
    for (int j = 0; j < 3; ++j) {
        const int k = 2 * p.monthNumber + j;
        r[j] = {k, MomentAt(Epoch, p.beforeEpoch + p.sinceSpring - TermOffsets[k])};
    }
    return r;
}

namespace {

LunarDay lunarDayOf(Date date, const MoonPhases &moons, MoonSearch search)
{
    const Moment &nm1 = moons.newMoon;
    const Moment &nm2 = moons.nextNewMoon;

    LunarDay r;
    r.day = int(DaysBetween(date, nm1.date()) + 1);
    r.large = std::llabs(DaysBetween(nm1.date(), nm2.date())) == 30;

    // A lunar month takes its number from the mid-month term it holds; a month
    // holding none is a leap month.
    const Term mid = TermsAround(nm1.date(), nm1.hour, nm1.minute)[1];
    const int j = mid.index;
    const int j2 = j + 2 > 24 ? 1 : j + 2;
    qint64 f = TermOffsets[j2] - TermOffsets[j];
    if (f < 0)
        f += SolarYearMinutes;
    const Moment mid2 = MomentAt(mid.moment, -f);

    if (inMonthFrom(mid.moment, nm1) || inMonthBefore(mid.moment, nm2)) {
        r.month = (j - 1) / 2 + 1;
    } else if (inMonthBefore(mid2, nm2) || inMonthFrom(mid2, nm1)
               || (nm1.month < mid2.month && mid2.month < nm2.month)) {
        r.month = (j2 - 1) / 2 + 1;
    } else {
        r.month = (j - 1) / 2 + 1;
        r.leap = true;
    }

    r.year = nm1.year - (r.month == 12 && nm1.month == 1 ? 1 : 0);

    if ((r.month >= 6 && r.month <= 10) || (r.month == 11 && !r.leap))
        return r;

    // Check the numbering against the preceding lunar month.
    const Moment before = MomentAt(nm1, 2880);
    const int previous = SolarToLunar(before.date(), search).month;
    const int expected = previousMonth(r.month);
    const auto stepBack = [&r] {
        if (r.month == 1) {
            r.month = 12;
            --r.year;
        } else {
            --r.month;
        }
    };
    if (previous == expected) {
        r.leap = false;
    } else if (r.leap) {
        if (r.month != previous) {
            stepBack();
            r.leap = false;
        }
    } else {
        if (r.month == previous)
            r.leap = true;
        else
            stepBack();
    }
    return r;
}

} // namespace

LunarDay SolarToLunar(Date date, MoonSearch search)
{
    return lunarDayOf(date, moonPhases(date, search, FullMoon::NotWanted), search);
}

std::optional<Date> LunarToSolar(int year, int month, int day, bool leap, MoonSearch search)
{
    if (month < 1 || month > 12)
        return std::nullopt;
    const Moment spring = TermsAround({year, 2, 15}, 0, 0)[0].moment;
    const Moment mid = MomentAt(spring, -TermOffsets[2 * month - 1]);
    const MoonPhases moons = moonPhases(mid.date(), search, FullMoon::NotWanted);

    const auto startsMonth = [&](const Moment &newMoon) {
        const LunarDay l = SolarToLunar(newMoon.date(), search);
        return l.year == year && l.month == month;
    };
    const auto dayOfMonth = [day](const Moment &newMoon) {
        const Moment m{newMoon.year, newMoon.month, newMoon.day, 0, 0};
        return MomentAt(m, 10 - qint64(1440) * day).date();
    };

    std::optional<Date> result;
    if (startsMonth(moons.newMoon))
        result = dayOfMonth(moons.newMoon);
    if (!leap)
        return result;
    if (startsMonth(moons.nextNewMoon))
        result = dayOfMonth(moons.nextNewMoon);
    return result;
}

int WeekdayIndex(Date date)
{
    return nameIndex(DaysBetween(date, SundayOrigin), 7);
}

int MansionIndex(Date date)
{
    const int n = nameIndex(DaysBetween(date, SundayOrigin), 28);
    return n >= 11 ? n - 11 : n + 17;
}

Date ParseDateText(const QString &text)
{
    if (text.size() != 10)
        throw DateTextError(text);
    return {parseNumber(text.mid(0, 4), text), parseNumber(text.mid(5, 2), text),
            parseNumber(text.mid(8, 2), text)};
}

QString FormatDateText(Date date)
{
    return fourDigits(date.year) + '-' + twoDigits(date.month) + '-' + twoDigits(date.day);
}

} // namespace lunar

DateTextError::DateTextError(const QString &text)
    : std::runtime_error(QStringLiteral("'%1' is not a valid date").arg(text).toStdString())
{}

TSolarLunar::TSolarLunar(QObject *parent) : QObject(parent)
{
    const QDate today = Clock::today();
    setSolarDate(lunar::FormatDateText({today.year(), today.month(), today.day()}));
}

void TSolarLunar::setSolarDate(const QString &value)
{
    using namespace lunar;
    if (value.size() != 10) {
        m_lunarDate.clear();
        return;
    }
    const Date date = ParseDateText(value);
    m_solarDate = value;

    const MoonPhases moons = NewMoonsAround(date);
    const LunarDay l = lunarDayOf(date, moons, MoonSearch::Skipping);
    m_lunarDate = FormatDateText({l.year, l.month, l.day});
    m_intercalaryMoon = l.leap;
    m_largeMonth = l.large;

    m_weekDay = WeekdayName(WeekdayIndex(date));
    m_mansion = MansionName(MansionIndex(date));

    const Pillars p = FourPillars(date, 23, 25);
    m_z[0] = SexagenaryName(p.year) + "년 " + SexagenaryName(p.month) + "월 " + SexagenaryName(p.day) + "일";

    const std::array<Term, 3> terms = TermsAround(date, 23, 25);
    const char *const termLabels[3] = {"이번달 절입 : ", "이번달 중기 : ", "다음달 절입 : "};
    for (int i = 0; i < 3; ++i) {
        m_z[1 + i] = QString::fromUtf8(termLabels[i]) + QString::fromUtf8(TermNames[terms[i].index]) + " 양력"
            + momentText(terms[i].moment);
    }

    m_z[4] = "이번달 합삭일시 : 양력 " + momentText(moons.newMoon) + ' ';
    m_z[5] = "이번달   망일시 : 양력 " + momentText(moons.fullMoon) + ' ';
    m_z[6] = "다음달 합삭일시 : 양력 " + momentText(moons.nextNewMoon) + ' ';

    Q_EMIT OnChange();
}

void TSolarLunar::setLunarDate(const QString &value)
{
    using namespace lunar;
    if (value.size() != 10) {
        m_solarDate.clear();
        return;
    }
    const Date l = ParseDateText(value);
    const std::optional<Date> solar = LunarToSolar(l.year, l.month, l.day, m_intercalaryMoon);
    if (!solar)
        return;
    m_lunarDate = value;
    setSolarDate(FormatDateText(*solar));
}

void TSolarLunar::setIntercalaryMoon(bool value)
{
    m_intercalaryMoon = value;
    setLunarDate(m_lunarDate);
}

} // namespace kivotra
