#pragma once

#include "foundation/LongOperation.h"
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

    // The "전체" gauge, which the long-operation runner drives.
    QProgressBar &wholeGauge() { return *GaugeTotal; }

    // Reports of an archive being written or unpacked, passed on to the
    // runner's report; listFiles adds each file's name to the list.
    MaintenanceProgress compressing(const ProgressReport &report, bool listFiles = true);
    MaintenanceProgress extracting(const ProgressReport &report);

    // Writes a backup archive (prefix "" or SafetyArchivePrefix) of the data
    // folder into the shop's backup folder, showing its path when this
    // widget shows one, and gives the number of files. Throws
    // MaintenanceError or StoreError. Run it inside RunMaintenance.
    int MakeBackupArchive(const ProgressReport &report, const QString &prefix = {}, bool listFiles = true);

private:
    MaintenanceProgress reporting(const ProgressReport &report, const QString &statusSuffix, bool listFiles);

    QLabel *lblPath;
    QLabel *lblNote;
    QProgressBar *GaugeTotal;
    QProgressBar *GaugeFile;
    QListWidget *lstFiles;
    QLabel *lblStatus;
};

// Runs a maintenance run on the long-operation runner, its progress on the
// gauge. Gives the reason it failed, empty when it succeeded.
QString RunMaintenance(QProgressBar &gauge, const std::function<void(const ProgressReport &report)> &work);

// A button of a maintenance window, and the row of them at its foot.
QPushButton *NewButton(QWidget *parent, const char *name, const QString &text);
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons);

// A dialog without a close box in its title bar, as the maintenance windows
// are: they end through their own buttons only.
void RemoveCloseBox(QWidget &window);

} // namespace kivotra
