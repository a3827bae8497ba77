#pragma once

#include <QByteArray>
#include <QUrl>
#include <optional>

namespace kivotra {

// Fetches one file over HTTP(S) and waits for it, keeping the program's
// windows painted but taking no input meanwhile. Redirects are followed
// unless they lead from https to http. Nothing when the transfer fails,
// stalls for longer than the timeout or the server answers with anything but
// the file.
std::optional<QByteArray> HttpDownload(const QUrl &url, int stallTimeoutMs = 30000);

} // namespace kivotra
