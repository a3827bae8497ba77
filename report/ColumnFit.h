#pragma once

#include <QList>

namespace kivotra::report {

// The widths columns get in a page's width, in any one unit: each as wide
// as it wants when they all fit, the room left over shared in proportion.
// When they do not fit, the columns that may give up width (kept false)
// give it up from the widest down to their least, then below it (their
// texts break inside words rather than a number inside its digits); only
// when that is still too wide do the kept columns give up width too, so
// that a table never runs off its page.
QList<double> FitColumns(const QList<double> &want, const QList<double> &least, const QList<bool> &kept,
                         double width);

double Total(const QList<double> &values);

} // namespace kivotra::report
