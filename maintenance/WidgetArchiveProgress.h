#pragma once

#include "maintenance/MaintenanceProgress.h"

#include <QWidget>
#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QListWidget;
class QProgressBar;

namespace kivotra {

// The displays the backup and restore windows share: the "저장경로" label,
// the "전체" and "파일" gauges, the "압축파일" list of the files handled and
// the status line, with the progress reports that drive them.
class WidgetArchiveProgress : public QWidget {
    Q_OBJECT
public:
    explicit WidgetArchiveProgress(bool showPath, QWidget *parent = nullptr);

    void clear();
    void setStatus(const QString &text);
    void showPath(const QString &path, const QString &note);

    // Reports of an archive being written or unpacked; listFiles adds each
    // file's name to the list.
    MaintenanceProgress compressing(bool listFiles = true);
    MaintenanceProgress extracting();

    // Writes a backup archive (prefix "" or SafetyArchivePrefix) of the data
    // folder into the shop's backup folder, showing its path when this
    // widget shows one, and gives the number of files. Throws
    // MaintenanceError or StoreError.
    int MakeBackupArchive(const QString &prefix = {}, bool listFiles = true);

private:
    MaintenanceProgress reporting(const QString &statusSuffix, bool listFiles);
    void paintNow();

    QLabel *lblPath;
    QLabel *lblNote;
    QProgressBar *GaugeTotal;
    QProgressBar *GaugeFile;
    QListWidget *lstFiles;
    QLabel *lblStatus;
};

// A window's hourglass for the length of a scope.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// A button of a maintenance window, and the row of them at its foot.
QPushButton *NewButton(QWidget *parent, const char *name, const QString &text);
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons);

// A dialog without a close box in its title bar, as the maintenance windows
// are: they end through their own buttons only.
void RemoveCloseBox(QWidget &window);

} // namespace kivotra
