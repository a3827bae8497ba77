/*
 * Joins a configured server and a file path into one URL, with https as the default scheme.
 */
#include "network/MakerServer.h"

namespace kivotra {

QUrl MakerFileUrl(const QString &server, const QString &path)
{
    QString base = server.trimmed();
    if (base.isEmpty())
        return {};
    if (!base.contains(QLatin1String("://")))
        base.prepend(QLatin1String("https://"));
    QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    QString prefix = url.path();
    // Trailing slashes go first, so a server path "/files/" and "update/a" give "/files/update/a".
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    url.setPath(prefix + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
    return url;
}

} // namespace kivotra
