#pragma once

#include "network/HttpTransfer.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace kivotra {

// What one download window fetches, how it checks it and what it says. Every
// file it fetches is one of the maker's, verified as `artifact` by its signed
// manifest (SignedDownload.h) before anything is written.
struct DownloadRequest {
    QString caption; // the window's title
    QString buttonText = QStringLiteral("전송 받기");
    QString notice;      // a line above the log; none when empty
    QUrl url;            // empty: no server set, the failure message
    QString artifact;    // what the maker's signed manifest must name
    QString destination; // the file written once the file verified
    qint64 maxBytes = HttpTransfer::DefaultMaxBytes;
    int stallTimeoutMs = HttpTransfer::DefaultStallMs;
    bool followRedirects = true;
    QString doneMessage = QStringLiteral("받기가  완료 되었습니다.");
    QString failMessage = QStringLiteral("서버에 파일이 없거나, 서버에 연결할 수 없습니다.");
    // Puts the verified file in place: the refusal shown, or nothing once it
    // is. Unset, the file is written to the destination through QSaveFile with
    // its signed manifest beside it, so it is checked again before it is
    // loaded or run.
    std::function<std::optional<QString>(const HttpTransfer &file)> install;
    // Runs right after the destination was written that way (to make it executable).
    std::function<void(const QString &destination)> afterSave;
    bool closeWhenDone = false; // close (with OK) after a transfer, as a DLL window does
    bool showLog = true;        // the log list and status bar; a DLL window shows neither
};

} // namespace kivotra
