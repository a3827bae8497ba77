/*
 * Keeps lunar months in a sorted vector and answers lookups by binary search. Text is parsed line
 * by line, then sorted by the same key the search compares; toSolar finds the month and counts
 * days on from its first solar day.
 */
#include "calendar/LunarMonthTable.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace kivotra {

namespace {

// Tuples compare field by field and false sorts before true, so a leap month follows the ordinary
// month of the same number.
auto key(const LunarMonthTable::Month &m)
{
    return std::tuple(m.year, m.month, m.leap);
}

} // namespace

const LunarMonthTable &LunarMonthTable::official()
{
    // Parsed on the first call and shared afterwards; a static local is initialised once even with
    // several threads.
    static const LunarMonthTable table = [] {
        QFile file(QStringLiteral(":/calendar/data/korean-lunar-months.txt"));
        file.open(QIODevice::ReadOnly);
        return parse(QString::fromUtf8(file.readAll()));
    }();
    return table;
}

LunarMonthTable LunarMonthTable::parse(const QString &text)
{
    static const QRegularExpression line(
        QStringLiteral(R"(^\s*(\d{4})\s+(\d{2})\s+([01])\s+(\d{4})-(\d{2})-(\d{2})\s+(\d{2})\s*$)"));
    LunarMonthTable table;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(raw.trimmed());
        if (!m.hasMatch())
            continue; // comments and blank lines
        table.m_months.push_back({m.captured(1).toInt(),
                                  m.captured(2).toInt(),
                                  m.captured(3) == QLatin1String("1"),
                                  {m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()},
                                  m.captured(7).toInt()});
    }
    std::sort(table.m_months.begin(), table.m_months.end(),
              [](const Month &a, const Month &b) { return key(a) < key(b); });
    return table;
}

std::optional<LunarMonthTable::Month> LunarMonthTable::find(int year, int month, bool leap) const
{
    const auto wanted = std::tuple(year, month, leap);
    const auto it = std::lower_bound(m_months.begin(), m_months.end(), wanted,
                                     [](const Month &m, const auto &k) { return key(m) < k; });
    // lower_bound gives the first month not below the wanted key, which may be a later one.
    if (it == m_months.end() || key(*it) != wanted)
        return std::nullopt;
    return *it;
}

std::optional<lunar::Date> LunarMonthTable::toSolar(int year, int month, int day, bool leap) const
{
    if (day < 1 || day > 30)
        return std::nullopt;
    const std::optional<Month> m = find(year, month, leap);
    if (!m)
        return std::nullopt;
    // MomentAt subtracts its offset, so a negative one moves forward: day 15 gives -20160 minutes,
    // 14 days after the first.
    return lunar::MomentAt({m->first.year, m->first.month, m->first.day, 0, 0}, -qint64(1440) * (day - 1)).date();
}

} // namespace kivotra
