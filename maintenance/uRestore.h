#pragma once

#include <QDialog>

class QPushButton;

namespace kivotra {

class WidgetArchiveProgress;

// "자료 불러오기": brings the data back from a chosen backup archive, after
// a safety archive of the data as they are.
class TFrmRestore : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRestore(QWidget *parent = nullptr);

    void btnRestoreClick();

protected:
    void reject() override;

private:
    WidgetArchiveProgress *Progress;
    QPushButton *btnRestore;
    QPushButton *btnClose;
    bool m_busy = false;
};

} // namespace kivotra
