/*
 * Fetches one file over HTTP(S) into a temporary file, hashing and counting it on the way. start
 * sends the request, onMetaData judges the response head and sets m_begun, onReadyRead stores the
 * body, and onFinished settles the outcome and emits finished. A non-null m_reply means a transfer
 * is running, and the first failure put in m_failure is the one kept. The body, its hash and
 * saveTo give a result only after a transfer that ended without failure.
 */
#include "network/HttpTransfer.h"

#include "foundation/Logging.h"

#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTemporaryFile>

namespace kivotra {

namespace {

// What Qt's network thread may hold for a reply before this side has read it:
// without a bound it reads ahead of a slow reader without end.
constexpr qint64 ReplyBufferBytes = 1024 * 1024;

QString statusLine(QNetworkReply *reply)
{
    return QStringLiteral("HTTP/1.1 %1 %2")
        .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
        .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
}

} // namespace

HttpTransfer::HttpTransfer(QObject *parent) : QObject(parent), m_manager(std::make_unique<QNetworkAccessManager>())
{
    // This timer is restarted by the response head and by each piece of body, so it measures
    // silence. m_deadline is started once per transfer and is not extended.
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this,
            [this] { fail(Failure::Stalled, QStringLiteral("No data for %1 ms").arg(m_stallMs)); });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { fail(Failure::Deadline, QStringLiteral("No whole answer within %1 ms").arg(m_deadlineMs)); });
}

HttpTransfer::~HttpTransfer()
{
    if (m_reply) {
        // Disconnected first, because abort finishes the reply at once and would otherwise run
        // onFinished and emit signals from an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void HttpTransfer::reset()
{
    // Dropping the QTemporaryFile also deletes the previous download from disk, so a result must
    // be saved before the next start.
    m_file.reset();
    m_hash.reset();
    m_expected = -1;
    m_received = 0;
    m_status = 0;
    m_begun = false;
    m_failure = Failure::None;
    m_errorText.clear();
}

void HttpTransfer::start(const QUrl &url)
{
    // The running transfer must end before reset: its listeners get finished(false) with the
    // Aborted failure still readable.
    abort();
    reset();
    m_url = url;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_failure = Failure::BadAddress;
        m_errorText = QStringLiteral("Invalid address: %1").arg(url.toString());
        qCWarning(lcNetwork) << "not a download address:" << LoggableUrl(url);
        Q_EMIT statusChanged(m_errorText);
        Q_EMIT finished(false);
        return;
    }
    m_file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("kivotra-download-XXXXXX")));
    if (!m_file->open()) {
        m_failure = Failure::Storage;
        m_errorText = m_file->errorString();
        Q_EMIT finished(false);
        return;
    }

    QNetworkRequest request(url);
    // With redirects off, a 3xx answer reaches onMetaData as an ordinary status and fails there as
    // HttpStatus.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         m_followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy
                                           : QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Kivotra"));
    request.setRawHeader("Accept", "*/*");
    // A sixth redirect ends the reply with an error. As no body has begun by then, onFinished
    // files it as Unreachable.
    request.setMaximumRedirectsAllowed(5);

    Q_EMIT statusChanged(QStringLiteral("Connecting to %1.").arg(url.host()));
    Q_EMIT sent(QStringLiteral("GET %1 HTTP/1.1\r\nHost: %2\r\nAccept: */*\r\nUser-Agent: Kivotra\r\n")
                    .arg(url.path(QUrl::FullyEncoded)
                             + (url.hasQuery() ? QLatin1Char('?') + url.query(QUrl::FullyEncoded) : QString()),
                         url.authority()));
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(ReplyBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpTransfer::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpTransfer::onFinished);
    m_stall.start(m_stallMs);
    if (m_deadlineMs > 0)
        m_deadline.start(m_deadlineMs);
}

bool HttpTransfer::run(const QUrl &url)
{
    QEventLoop loop;
    const QMetaObject::Connection quit = connect(this, &HttpTransfer::finished, &loop, &QEventLoop::quit);
    // A bad address or an unopened temporary file emits finished inside start, before the loop
    // runs. Entering the loop then would wait for a signal that has already passed, hence the
    // isRunning test.
    start(url);
    if (isRunning())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(quit);
    return m_failure == Failure::None;
}

void HttpTransfer::abort()
{
    if (m_reply)
        fail(Failure::Aborted, QStringLiteral("Aborted"));
}

void HttpTransfer::fail(Failure failure, const QString &text)
{
    // Keeps the first cause: once a failure is set, later timeouts or errors change nothing.
    // Without a reply there is nothing to fail.
    if (!m_reply || m_failure != Failure::None)
        return;
    // Must be set before the abort, which runs onFinished straight away; that would otherwise
    // classify the cancelled reply as Unreachable or Truncated. When fail returns, m_reply is
    // already null, so callers return without touching it.
    m_failure = failure;
    m_errorText = text;
    m_reply->abort(); // finishes the reply at once
}

void HttpTransfer::onMetaData()
{
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_status = status.toInt();
    m_stall.start(m_stallMs);
    // A redirect the policy allows is followed; one it refuses ends the reply
    // with its own error.
    if (m_followRedirects && m_status >= 300 && m_status < 400 && m_reply->hasRawHeader("Location")) {
        Q_EMIT received(statusLine(m_reply) + QLatin1String("\r\n"));
        return;
    }
    QString head = statusLine(m_reply) + QLatin1String("\r\n");
    for (const auto &[name, value] : m_reply->rawHeaderPairs())
        head += QString::fromLatin1(name + ": " + value + "\r\n");
    Q_EMIT statusChanged(QStringLiteral("Connected."));
    Q_EMIT received(head);
    // Only 200 is accepted, so other success codes such as 204 or 206 fail too.
    if (m_status != 200) {
        fail(Failure::HttpStatus, statusLine(m_reply));
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_expected = length.isValid() ? length.toLongLong() : -1;
    // An unknown length is -1 and passes; the running count in onReadyRead then enforces the cap.
    // With the default cap of 67108864 bytes, an announced 67108864 is allowed and 67108865 is
    // refused.
    if (m_expected > m_maxBytes) {
        fail(Failure::TooLarge,
             QStringLiteral("Announced %1 bytes, at most %2 allowed").arg(m_expected).arg(m_maxBytes));
        return;
    }
    m_begun = true;
    Q_EMIT workBegin(m_expected);
}

void HttpTransfer::onReadyRead()
{
    // Until m_begun is set, arriving bytes belong to an answer that is not wanted, such as a
    // redirect's page, and stay out of the file and the hash.
    if (!m_begun || m_failure != Failure::None)
        return;
    m_stall.start(m_stallMs);
    const QByteArray chunk = m_reply->readAll();
    // Tested before writing, so the file never grows past the cap. With a cap of 10 and 8 bytes
    // received, a piece of 3 makes 11 and fails.
    if (m_received + chunk.size() > m_maxBytes) {
        fail(Failure::TooLarge, QStringLiteral("More than %1 bytes").arg(m_maxBytes));
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        fail(Failure::Storage, m_file->errorString());
        return;
    }
    // Hash and count advance only after a complete write, which keeps both in step with the file.
    m_hash.addData(chunk);
    m_received += chunk.size();
    Q_EMIT work(m_received);
}

void HttpTransfer::onFinished()
{
    QNetworkReply *reply = m_reply;
    // Takes in what is still buffered. It has to come before m_reply is cleared, which onReadyRead
    // uses, and before the timers stop, because it restarts m_stall.
    if (m_failure == Failure::None && reply->error() == QNetworkReply::NoError)
        onReadyRead();
    m_stall.stop();
    m_deadline.stop();
    // Cleared before the signals below, so listeners see isRunning() as false and may start
    // another transfer from finished.
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    if (m_failure == Failure::None) {
        const QNetworkReply::NetworkError error = reply->error();
        if (error == QNetworkReply::InsecureRedirectError) {
            m_failure = Failure::UnsafeRedirect;
            m_errorText = statusLine(reply) + QLatin1String(": ") + reply->errorString();
        } else if (error != QNetworkReply::NoError) {
            // The same network error means different things: before the body began nothing usable
            // answered, afterwards the body was cut off.
            m_failure = m_begun ? Failure::Truncated : Failure::Unreachable;
            m_errorText = reply->errorString();
        } else if (!m_begun) {
            m_failure = Failure::Unreachable;
            m_errorText = QStringLiteral("No answer");
        } else if (m_expected >= 0 && m_received != m_expected) {
            m_failure = Failure::Truncated;
            m_errorText = QStringLiteral("Received %1 of %2 bytes").arg(m_received).arg(m_expected);
        }
    }
    // Buffered writes may fail only now, so a full disk can still turn a finished download into a
    // Storage failure. An earlier failure is not overwritten.
    if (m_file && !m_file->flush() && m_failure == Failure::None) {
        m_failure = Failure::Storage;
        m_errorText = m_file->errorString();
    }
    if (m_failure != Failure::None && m_failure != Failure::Aborted)
        qCWarning(lcNetwork).noquote() << "download of" << LoggableUrl(m_url) << "failed:" << m_errorText;
    // Sent only if workBegin was, so listeners see the two in pairs.
    if (m_begun)
        Q_EMIT workEnd();
    Q_EMIT statusChanged(m_failure == Failure::None ? QStringLiteral("Disconnected.") : m_errorText);
    Q_EMIT finished(m_failure == Failure::None);
}

bool HttpTransfer::complete() const
{
    // The file test covers an object on which no transfer was started: it has no failure and no
    // reply, but nothing to read either.
    return m_failure == Failure::None && !m_reply && m_file;
}

QByteArray HttpTransfer::body() const
{
    // Streaming leaves the file position at the end, so it is moved back first. An empty result
    // can also be a body of zero bytes; failure() tells the two apart.
    if (!complete() || !m_file->seek(0))
        return {};
    const QByteArray data = m_file->read(m_received);
    return data.size() == m_received ? data : QByteArray();
}

QByteArray HttpTransfer::sha256() const
{
    return complete() ? m_hash.result() : QByteArray();
}

bool HttpTransfer::saveTo(const QString &path, QString *error) const
{
    QSaveFile file(path);
    bool ok = complete() && m_file->seek(0) && file.open(QIODevice::WriteOnly);
    // Copied in pieces: a large body is never read into memory whole.
    QByteArray piece;
    // A body of 2.5 MiB goes over in pieces of 1, 1 and 0.5 MiB. An empty read clears ok, which
    // ends the loop instead of repeating it with left unchanged. A body of zero bytes skips the
    // loop and is committed as an empty file.
    for (qint64 left = m_received; ok && left > 0; left -= piece.size()) {
        piece = m_file->read(std::min<qint64>(left, 1024 * 1024));
        ok = !piece.isEmpty() && file.write(piece) == piece.size();
    }
    // Reached with ok false, commit is not called, and QSaveFile then discards its own temporary
    // file and leaves the old one at path.
    ok = ok && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace kivotra
