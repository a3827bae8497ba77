#include "report/ColumnFit.h"

#include <algorithm>
#include <numeric>

namespace kivotra::report {

double Total(const QList<double> &values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

QList<double> FitColumns(const QList<double> &want, const QList<double> &least, const QList<bool> &kept,
                         double width)
{
    auto capped = [&](double cap, bool keptToo) {
        QList<double> w;
        for (qsizetype i = 0; i < want.size(); ++i)
            w.append(kept.at(i) && !keptToo ? want.at(i)
                                            : qMax(keptToo ? 0.0 : least.at(i), qMin(want.at(i), cap)));
        return w;
    };
    QList<double> widths = want;
    for (const bool keptToo : {false, true}) {
        if (widths.isEmpty() || Total(widths) <= width)
            break;
        double low = 0, high = *std::max_element(want.begin(), want.end());
        for (int step = 0; step < 40; ++step) {
            const double cap = (low + high) / 2;
            (Total(capped(cap, keptToo)) > width ? high : low) = cap;
        }
        widths = capped(low, keptToo);
    }
    const double total = Total(widths);
    if (total > 0 && total < width)
        for (double &w : widths)
            w *= width / total;
    return widths;
}

} // namespace kivotra::report
