#pragma once

#include <QDialog>
#include <functional>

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

    // What "복구" does with an archive of the Paradox-era program instead of
    // refusing it: offers the import of its tables (set at start-up by the
    // window of the older program's data, which builds on this one).
    static void setParadoxArchiveOffer(std::function<void(const QString &archive)> offer);

protected:
    void reject() override;

private:
    WidgetArchiveProgress *Progress;
    QPushButton *btnRestore;
    QPushButton *btnClose;
    bool m_busy = false;
};

} // namespace kivotra
