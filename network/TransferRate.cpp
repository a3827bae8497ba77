#include "network/TransferRate.h"

#include <algorithm>
#include <cmath>

namespace kivotra {

TransferRate ComputeTransferRate(qint64 bytes, qint64 total, qint64 elapsedMs, bool upload)
{
    TransferRate rate;
    const double elapsed = static_cast<double>(elapsedMs) / 1000.0;
    if (elapsed > 0)
        rate.kilobytesPerSecond = static_cast<double>(bytes) / 1024.0 / elapsed;
    if (rate.kilobytesPerSecond > 0) {
        // Without a known total nothing remains to wait for, rather than negative time.
        const qint64 seconds =
            std::max<qint64>(0,
                             static_cast<qint64>(std::trunc(static_cast<double>(total - bytes) / 1024.0
                                                            / rate.kilobytesPerSecond)));
        rate.remaining = QStringLiteral("남은 시간 : ")
            + QString::asprintf("%2d:%2d:%2d", static_cast<int>(seconds / 3600),
                                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    }
    rate.panel = (upload ? QStringLiteral("Uploade Speed ") : QStringLiteral("Download Speed "))
        + QString::number(rate.kilobytesPerSecond, 'f', 2) + QStringLiteral(" KB/s; ") + rate.remaining;
    return rate;
}

} // namespace kivotra
