/*
 * Turns the two bounds an operator types into one inclusive range condition and keeps the list of
 * them. MakeCondition checks and converts the texts, leaving number columns to ReadNumberBound,
 * and TMyCollection::add files the result under its title. Field, Lower and Upper go on to the
 * query, while FilterLabel goes to the list box.
 */
#include "analysis/AnalyzeConditions.h"

#include "foundation/OperationError.h"

#include <QLocale>
#include <cmath>

namespace kivotra {

void TMyCollection::add(TMyCollectionItem item)
{
    // With A and B listed, adding A again leaves B, A: removing before appending keeps titles
    // unique.
    m_items.removeIf([&](const TMyCollectionItem &i) { return i.Name == item.Name; });
    m_items.append(std::move(item));
}

QStringList TMyCollection::lines() const
{
    QStringList lines;
    for (const TMyCollectionItem &i : m_items)
        lines << i.Name + QStringLiteral("  :  ") + i.FilterLabel;
    return lines;
}

std::optional<double> ReadNumberBound(const QString &text)
{
    QString plain;
    for (const QChar c : text)
        if (c != QLatin1Char(',') && !c.isSpace())
            plain += c;
    bool ok = false;
    // The C locale makes the point the decimal sign whatever the system's locale; "1,000" arrives
    // here as "1000".
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

TMyCollectionItem MakeCondition(AnalyzeSet set, const QString &field, const QString &title, const QString &lower,
                                const QString &upper)
{
    const AnalyzeColumn *column = ListsCustomers(set) ? FindAnalyzeColumn(set, field) : nullptr;
    if (!column)
        throw InputRefused(QStringLiteral("이 항목에는 조건을 지정할 수 없습니다."));
    const QString from = lower.trimmed(), to = upper.trimmed();
    if (from.isEmpty() || to.isEmpty())
        throw InputRefused(QStringLiteral("시작 조건과 종료 조건을 모두 입력하세요."));
    // The column's own name is stored, so the spelling of field does not matter later.
    TMyCollectionItem item{title, column->name, from, to, {}};
    QString shownFrom = from, shownTo = to;
    if (column->numeric) {
        const std::optional<double> a = ReadNumberBound(from), b = ReadNumberBound(to);
        if (!a || !b)
            throw InputRefused(QStringLiteral("숫자를 입력하세요.\r\r") + title
                               + QStringLiteral(" 항목은 숫자로 비교합니다."));
        item.Lower = *a;
        item.Upper = *b;
        // The label shows the parsed number, so a typed "1,000" is listed as 1000.
        shownFrom = QString::number(*a, 'g', 15);
        shownTo = QString::number(*b, 'g', 15);
    }
    item.FilterLabel =
        QStringLiteral("(\"") + shownFrom + QStringLiteral(" <= 조건 <= ") + shownTo + QStringLiteral("\")");
    return item;
}

} // namespace kivotra
