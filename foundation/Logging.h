#pragma once

#include <QLoggingCategory>
#include <QString>

class QUrl;

namespace kivotra {

// One category per area, so a support person can turn an area's debug lines on
// with QT_LOGGING_RULES (e.g. "kivotra.devices.debug=true"). A new subsystem
// adds its category here rather than declaring one of its own.
Q_DECLARE_LOGGING_CATEGORY(lcStartup)  // kivotra.startup: start-up checks, settings
Q_DECLARE_LOGGING_CATEGORY(lcStore)    // kivotra.store: failed operations on the data store
Q_DECLARE_LOGGING_CATEGORY(lcUpgrade)  // kivotra.upgrade: table upgrade steps
Q_DECLARE_LOGGING_CATEGORY(lcNetwork)  // kivotra.network: downloads, time server, update check
Q_DECLARE_LOGGING_CATEGORY(lcDevices)  // kivotra.devices: serial lines, readers, terminals, caller ID
Q_DECLARE_LOGGING_CATEGORY(lcPrint)    // kivotra.print: receipts and reports
Q_DECLARE_LOGGING_CATEGORY(lcSms)      // kivotra.sms: the SMS provider library
Q_DECLARE_LOGGING_CATEGORY(lcBackup)   // kivotra.backup: backup, restore, repair
Q_DECLARE_LOGGING_CATEGORY(lcCashbook) // kivotra.cashbook
Q_DECLARE_LOGGING_CATEGORY(lcPhotos)   // kivotra.photos: customer photos, camera

// Sends every Qt log line to <folder>/Kivotra.log as well as to stderr. The
// file is rotated when a line would take it past maxBytes: Kivotra.log
// becomes Kivotra.log.1, and so on up to Kivotra.log.<keep>, the oldest being
// dropped. Each line: "yyyy-MM-dd hh:mm:ss.zzz LEVEL category: text".
// Calling it again moves the log; StopLogFile returns to stderr only.
void StartLogFile(const QString &folder, qint64 maxBytes = 1024 * 1024, int keep = 4);
void StopLogFile();

// Log lines pass through this before they are written: the values of
// password, key, token and secret parameters and the password of a URL's user
// part become "***". Callers still never pass a secret on purpose; this is
// the net under them.
QString MaskSecrets(const QString &text);

// A URL as a log line may show it: without user part and query.
QString LoggableUrl(const QUrl &url);

} // namespace kivotra
