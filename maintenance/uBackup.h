#pragma once

#include <QDialog>

class QPushButton;

namespace kivotra {

class WidgetArchiveProgress;

// "자료 백업": the operator's backup of the data folder into the backup folder.
class TFrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBackup(QWidget *parent = nullptr);

    void btnBackupClick();

protected:
    void reject() override;

private:
    WidgetArchiveProgress *Progress;
    QPushButton *btnBackup;
    QPushButton *btnClose;
    bool m_busy = false;
};

// The red line both backup windows show.
QWidget *NewPhotoNotice(QWidget *parent);

} // namespace kivotra
