/*
 * Fetches one address and blocks the caller until the whole body is in memory. Failures are logged
 * and come back as nothing, while an empty body from a successful transfer is still a result.
 */
#include "foundation/HttpDownload.h"

#include "foundation/Logging.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace kivotra {

std::optional<QByteArray> HttpDownload(const QUrl &url, int stallTimeoutMs)
{
    if (!url.isValid()) {
        qCWarning(lcNetwork) << "not a download address:" << LoggableUrl(url);
        return std::nullopt;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(stallTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The local loop keeps network events running while the call waits; user input is held back so
    // that a click cannot start something else meanwhile.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (reply->error() != QNetworkReply::NoError) {
        qCWarning(lcNetwork).noquote() << "download of" << LoggableUrl(url) << "failed:" << reply->errorString();
        return std::nullopt;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Replies that did not come over HTTP carry no status and pass.
    if (status.isValid() && status.toInt() != 200) {
        qCWarning(lcNetwork).noquote() << "download of" << LoggableUrl(url) << "answered with status"
                                       << status.toInt();
        return std::nullopt;
    }
    return reply->readAll();
}

} // namespace kivotra
