#pragma once

#include "controls/MaxInstance.h"

#include <QMainWindow>

namespace kivotra {

// The hub of the program. Its creation takes the single-instance slot; when it
// becomes active without a logged-in user it closes, which ends the program.
class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);

    // False when another copy holds the slot: this copy is ending.
    bool instanceSlotTaken() const { return MaxInstance1->slotTaken(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void FormActivate();

    TMaxInstance *MaxInstance1;
};

} // namespace kivotra
