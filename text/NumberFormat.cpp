#include "text/NumberFormat.h"

#include <cmath>

namespace kivotra {

QString FormatNumber(double value, const QString &format)
{
    const QString positive = format.section(QLatin1Char(';'), 0, 0);
    const int dot = positive.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(positive.size() - dot - 1);
    const bool grouping = positive.left(dot < 0 ? positive.size() : dot).contains(QLatin1Char(','));

    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    QString digits = QString::number(rounded, 'f', decimals);
    if (grouping) {
        const int intEnd = decimals > 0 ? int(digits.indexOf(QLatin1Char('.'))) : int(digits.size());
        for (int i = intEnd - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    }
    return value < 0 && rounded != 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace kivotra
