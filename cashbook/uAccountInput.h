#pragma once

#include <QDialog>

class QPushButton;

namespace kivotra {

class TAccountEntryBoxes;

// "출납": enters cash-book entries one after another. "계속F8" stores the
// entry and starts the next on the same date; "저장F9" stores it and closes.
// Every stored entry carries its balance at once, so cancelling after
// "계속" leaves a right book.
class TFrmAccountInPut : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAccountInPut(QWidget *parent = nullptr);

    int storedCount() const { return m_stored; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool post();
    void btnContinueClick();
    void btnSaveClick();

    TAccountEntryBoxes *m_boxes;
    QPushButton *btnContinue;
    QPushButton *btnSave;
    QPushButton *btnCancel;
    int m_stored = 0;
};

} // namespace kivotra
