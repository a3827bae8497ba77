#pragma once

#include <QDialog>

class QPushButton;

namespace kivotra {

class WidgetArchiveProgress;

// "자료 백업" at exit: the backup starts as soon as the window is shown and
// "종료" appears when it has ended.
class TFrmAutoBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAutoBackup(QWidget *parent = nullptr);

    // The backup ended with its archive in place.
    bool succeeded() const { return m_succeeded; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void FormActivate();

    WidgetArchiveProgress *Progress;
    QPushButton *btnExit;
    bool m_started = false;
    bool m_succeeded = false;
};

// Run by the main window when it closes after a login: shows the automatic
// backup when its period has passed and records its date once it succeeded.
void AutomaticBackupCheck(QWidget *owner);

} // namespace kivotra
