#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kivotra {

// "데이터 정리": checks every table of the store, rebuilds its indexes and
// compacts the store.
class TFrmDataRebuild : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDataRebuild(QWidget *parent = nullptr);

    void btnRebuildClick();

protected:
    void reject() override;

private:
    QProgressBar *Gauge1;
    QLabel *lblInfo;
    QPushButton *btnRebuild;
    QPushButton *btnClose;
    bool m_busy = false;
};

} // namespace kivotra
