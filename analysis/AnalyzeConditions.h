#pragma once

#include "analysis/AnalyzeSets.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace kivotra {

// One range condition of the analysis window: rows whose column lies between
// the two bounds, both included; numerically for number columns, as text for
// the others (dates "YYYY-MM-DD" so compare in date order).
struct TMyCollectionItem {
    QString Name;   // the column's title; the key of the item
    QString Field;  // the column's result name
    QVariant Lower; // a double for number columns, else a text
    QVariant Upper;
    QString FilterLabel; // ("lower <= 조건 <= upper")
};

// The conditions in the order they were given; one per column title.
class TMyCollection {
public:
    // A condition on a title already listed replaces it, wherever it stands,
    // and goes to the end.
    void add(TMyCollectionItem item);
    void clear() { m_items.clear(); }
    const QList<TMyCollectionItem> &items() const { return m_items; }
    // The list box's lines: Name, "  :  " and FilterLabel.
    QStringList lines() const;

private:
    QList<TMyCollectionItem> m_items;
};

// A number typed as a bound: "12.5", "-5" and "1,000" read as the numbers
// they show (separators and blanks dropped); std::nullopt for anything else,
// an empty text included.
std::optional<double> ReadNumberBound(const QString &text);

// The condition "조건 지정" makes from the two typed bounds on a column of
// the set, titled as the grid shows it. Throws InputRefused with the reason
// for an empty bound, a number column's bound that is not a number, or a
// column the set does not offer conditions on.
TMyCollectionItem MakeCondition(AnalyzeSet set, const QString &field, const QString &title, const QString &lower,
                                const QString &upper);

} // namespace kivotra
