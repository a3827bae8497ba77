#pragma once

#include "network/HttpTransfer.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace kivotra {

// What one download window fetches, how it checks it and what it says.
struct DownloadRequest {
    QString caption; // the window's title
    QString buttonText = QStringLiteral("전송 받기");
    QString notice;      // a line above the log; none when empty
    QUrl url;            // empty: no server set, the failure message
    QString destination; // the file written when the check passes
    qint64 maxBytes = HttpTransfer::DefaultMaxBytes;
    int stallTimeoutMs = HttpTransfer::DefaultStallMs;
    // Runs on the whole body before anything is written: the refusal shown,
    // or nothing to accept it. No check accepts every body.
    std::function<std::optional<QString>(const QByteArray &body)> check;
    QString doneMessage = QStringLiteral("받기가  완료 되었습니다.");
    QString failMessage = QStringLiteral("서버에 파일이 없거나, 서버에 연결할 수 없습니다.");
    // Runs right after the destination was written (to keep a signature
    // beside it, to drop files the new one replaces).
    std::function<void(const QString &destination)> afterSave;
    bool closeWhenDone = false; // close (with OK) after a transfer, as a DLL window does
    bool showLog = true;        // the log list and status bar; a DLL window shows neither
};

} // namespace kivotra
