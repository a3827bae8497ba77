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
    // What gives up width, in turn: the texts down to their widest word,
    // then the texts further (a word then breaks in its cell), and only
    // then the kept columns too.
    enum class Giving { TextsToWords, Texts, Everything };
    auto capped = [&](double cap, Giving giving) {
        QList<double> w;
        for (qsizetype i = 0; i < want.size(); ++i) {
            if (kept.at(i) && giving != Giving::Everything)
                w.append(want.at(i));
            else
                w.append(qMax(giving == Giving::TextsToWords ? least.at(i) : 0.0, qMin(want.at(i), cap)));
        }
        return w;
    };
    QList<double> widths = want;
    for (const Giving giving : {Giving::TextsToWords, Giving::Texts, Giving::Everything}) {
        if (widths.isEmpty() || Total(widths) <= width)
            break;
        double low = 0, high = *std::max_element(want.begin(), want.end());
        for (int step = 0; step < 40; ++step) {
            const double cap = (low + high) / 2;
            (Total(capped(cap, giving)) > width ? high : low) = cap;
        }
        widths = capped(low, giving);
    }
    const double total = Total(widths);
    if (total > 0 && total < width)
        for (double &w : widths)
            w *= width / total;
    return widths;
}

} // namespace kivotra::report
