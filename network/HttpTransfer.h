#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

namespace kivotra {

// One file fetched by HTTP(S) GET, for every download of the program. The
// body streams into a temporary file as it arrives, its SHA-256 taken on the
// way, so memory stays flat whatever the server sends; it is never written
// anywhere else: the caller checks it (the maker's manifest, a table format)
// and only then puts it in place with saveTo, through QSaveFile, so a failed
// check or transfer leaves every file as it was.
//
// Limits: a size cap checked while the body streams (and against the
// announced length before it does); a stall timeout, the longest wait for the
// next byte; an optional deadline for the whole transfer, which a server
// sending a byte now and then cannot put off; redirects are followed (never
// from https to http) unless turned off, when a redirect is a status failure
// like any other. A body shorter than its announced length counts as truncated.
class HttpTransfer : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        None,
        BadAddress,     // the address is not a full http(s) address
        Unreachable,    // no connection (refused, unknown host, network down)
        HttpStatus,     // the server answered, but not 200
        UnsafeRedirect, // a redirect from https to http
        Stalled,
        Deadline, // the whole transfer took longer than its deadline
        Truncated,
        TooLarge,
        Storage, // the temporary file could not be written
        Aborted,
    };

    static constexpr qint64 DefaultMaxBytes = 64 * 1024 * 1024;
    static constexpr int DefaultStallMs = 30000;

    explicit HttpTransfer(QObject *parent = nullptr);
    ~HttpTransfer() override;

    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    qint64 maxBytes() const { return m_maxBytes; }
    void setStallTimeout(int ms) { m_stallMs = ms; }
    // The longest the whole transfer may take; 0, the default, sets none.
    void setDeadline(int ms) { m_deadlineMs = ms; }
    void setFollowRedirects(bool follow) { m_followRedirects = follow; }

    // Starts the transfer; finished() tells the end. A running one is aborted.
    void start(const QUrl &url);
    // Starts and waits for the end, keeping the windows painted but taking no
    // input meanwhile. True when the whole body arrived.
    bool run(const QUrl &url);
    void abort();
    bool isRunning() const { return m_reply != nullptr; }

    QUrl url() const { return m_url; }
    Failure failure() const { return m_failure; }
    // The technical reason, for the log: the status line on a status failure
    // (for example "HTTP/1.1 302 Found"), else the network layer's text.
    QString errorText() const { return m_errorText; }
    int httpStatus() const { return m_status; }

    // The received body after a successful transfer, read whole from the
    // temporary file: for what must be had in memory (a small answer, a table
    // to read); saveTo and sha256 never need it.
    QByteArray body() const;
    qint64 size() const { return m_received; }
    // The SHA-256 of the received body (32 bytes) after a successful transfer.
    QByteArray sha256() const;
    // Writes the body to path through QSaveFile: the old file stays whole
    // when anything fails. False (with the reason in *error) on failure.
    bool saveTo(const QString &path, QString *error = nullptr) const;

Q_SIGNALS:
    void statusChanged(const QString &text);
    // The transfer's body begins; expected is the announced size, -1 unknown.
    void workBegin(qint64 expected);
    void work(qint64 received);
    void workEnd();
    // The request head as sent and the response head as received.
    void sent(const QString &block);
    void received(const QString &block);
    void finished(bool ok);

private:
    bool complete() const;
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void fail(Failure failure, const QString &text);
    void reset();

    std::unique_ptr<QNetworkAccessManager> m_manager;
    QNetworkReply *m_reply = nullptr;
    std::unique_ptr<QTemporaryFile> m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QTimer m_stall;
    QTimer m_deadline;
    QUrl m_url;
    qint64 m_maxBytes = DefaultMaxBytes;
    qint64 m_expected = -1;
    qint64 m_received = 0;
    int m_stallMs = DefaultStallMs;
    int m_deadlineMs = 0;
    int m_status = 0;
    bool m_followRedirects = true;
    bool m_begun = false;
    Failure m_failure = Failure::None;
    QString m_errorText;
};

} // namespace kivotra
