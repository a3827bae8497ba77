#include "foundation/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace kivotra {

Q_LOGGING_CATEGORY(lcStartup, "kivotra.startup")
Q_LOGGING_CATEGORY(lcStore, "kivotra.store")
Q_LOGGING_CATEGORY(lcUpgrade, "kivotra.upgrade")
Q_LOGGING_CATEGORY(lcNetwork, "kivotra.network")
Q_LOGGING_CATEGORY(lcDevices, "kivotra.devices")
Q_LOGGING_CATEGORY(lcPrint, "kivotra.print")
Q_LOGGING_CATEGORY(lcSms, "kivotra.sms")
Q_LOGGING_CATEGORY(lcBackup, "kivotra.backup")
Q_LOGGING_CATEGORY(lcCashbook, "kivotra.cashbook")
Q_LOGGING_CATEGORY(lcPhotos, "kivotra.photos")

namespace {

struct LogFile {
    QString path;
    qint64 maxBytes = 0;
    int keep = 0;
    QFile file;
};

QMutex logMutex;
std::unique_ptr<LogFile> current;
QtMessageHandler previous = nullptr;

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "DEBUG";
    case QtInfoMsg: return "INFO";
    case QtWarningMsg: return "WARN";
    case QtCriticalMsg: return "ERROR";
    case QtFatalMsg: return "FATAL";
    }
    return "?";
}

// Kivotra.log.<keep> is dropped, every other file moves one number up.
void rotate(LogFile &log)
{
    log.file.close();
    QFile::remove(log.path + QLatin1Char('.') + QString::number(log.keep));
    for (int n = log.keep - 1; n >= 1; --n)
        QFile::rename(log.path + QLatin1Char('.') + QString::number(n),
                      log.path + QLatin1Char('.') + QString::number(n + 1));
    if (log.keep > 0)
        QFile::rename(log.path, log.path + QStringLiteral(".1"));
    else
        QFile::remove(log.path);
    log.file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QString masked = MaskSecrets(text);
    {
        QMutexLocker lock(&logMutex);
        if (current && current->file.isOpen()) {
            const QByteArray line =
                QStringLiteral("%1 %2 %3: %4\n")
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                         QLatin1String(levelName(type)),
                         QLatin1String(context.category ? context.category : "default"), masked)
                    .toUtf8();
            if (current->file.size() > 0 && current->file.size() + line.size() > current->maxBytes)
                rotate(*current);
            current->file.write(line);
            current->file.flush();
        }
    }
    if (previous)
        previous(type, context, masked);
}

} // namespace

void StartLogFile(const QString &folder, qint64 maxBytes, int keep)
{
    QDir().mkpath(folder);
    auto log = std::make_unique<LogFile>();
    log->path = QDir(folder).filePath(QStringLiteral("Kivotra.log"));
    log->maxBytes = maxBytes;
    log->keep = keep;
    log->file.setFileName(log->path);
    const bool opened = log->file.open(QIODevice::WriteOnly | QIODevice::Append);
    {
        QMutexLocker lock(&logMutex);
        current = std::move(log);
        if (!previous)
            previous = qInstallMessageHandler(writeLine);
    }
    if (!opened)
        qCWarning(lcStartup).noquote() << "cannot write the log file" << QDir::toNativeSeparators(folder);
}

void StopLogFile()
{
    QMutexLocker lock(&logMutex);
    if (!previous)
        return;
    qInstallMessageHandler(previous);
    previous = nullptr;
    current.reset();
}

QString MaskSecrets(const QString &text)
{
    // key=value, key: value and "key":"value", for the names a secret goes by.
    static const QRegularExpression named(
        QStringLiteral(
            R"((\b(?:pass(?:word|wd)?|pwd|pw|api[_-]?key|auth[_-]?key|secret|token|key)["']?\s*[=:]\s*["']?))"
            R"([^\s&;,"']+)"),
        QRegularExpression::CaseInsensitiveOption);
    // scheme://user:password@host
    static const QRegularExpression userInfo(QStringLiteral(R"((://[^/\s:@]*:)[^/\s@]+@)"));
    QString out = text;
    out.replace(named, QStringLiteral("\\1***"));
    out.replace(userInfo, QStringLiteral("\\1***@"));
    return out;
}

QString LoggableUrl(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace kivotra
