#pragma once

#include <QByteArray>
#include <QUrl>
#include <functional>
#include <optional>

namespace kivotra {

// Received and total bytes; total is -1 while unknown.
using DownloadProgress = std::function<void(qint64 received, qint64 total)>;

// Fetches one file over HTTP(S) and waits for it, keeping the program's
// windows painted. Redirects are followed unless they lead from https to
// http. Nothing when the transfer fails, stalls for longer than the timeout
// or the server answers with anything but the file.
std::optional<QByteArray> HttpDownload(const QUrl &url, const DownloadProgress &progress = {},
                                       int stallTimeoutMs = 30000);

} // namespace kivotra
