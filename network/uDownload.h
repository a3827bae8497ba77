#pragma once

#include "network/DownloadRequest.h"
#include "network/HttpTransfer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QUrl>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace kivotra {

// The download window of every download: a log of the HTTP exchange, a
// progress bar, the speed and remaining time, and one button that starts the
// transfer (and can be pressed again after it). The destination is written
// only after the file arrived whole and verified as the request's artifact;
// a failure leaves it as it was and shows the request's failure message
// (a redirect not followed shows its status text as it stands).
class TFrmDownload : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDownload(DownloadRequest request, QWidget *parent = nullptr);

    void btnDownClick();
    // The destination was written by a transfer of this window.
    bool saved() const { return m_saved; }

    QListWidget *DebugListBox;
    QProgressBar *ProgressBar1;
    QPushButton *btnDown;
    QStatusBar *StatusBar;

private:
    std::optional<QString> install(const QByteArray &signedManifest);
    void addLog(const QString &prefix, const QString &block);
    void setPanel(const QString &text);

    DownloadRequest m_request;
    HttpTransfer m_transfer;
    QElapsedTimer m_started;
    QLabel *m_panel;
    bool m_saved = false;
};

} // namespace kivotra
