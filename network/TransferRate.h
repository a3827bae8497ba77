#pragma once

#include <QString>

namespace kivotra {

// The speed and remaining-time texts of a download window, from the bytes
// transferred so far, the expected total and the time since the transfer
// began (measured on a monotonic timer).
struct TransferRate {
    double kilobytesPerSecond = 0; // 0 until time has passed
    QString remaining;             // "남은 시간 : hh:mm:ss" (each "%2d"), empty at speed 0
    QString panel;                 // "Download Speed 0.00 KB/s; " followed by remaining
};

TransferRate ComputeTransferRate(qint64 bytes, qint64 total, qint64 elapsedMs, bool upload = false);

} // namespace kivotra
