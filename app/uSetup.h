#pragma once

#include "store/ShopSetup.h"

#include <QDialog>
#include <memory>

class QLineEdit;

namespace Ui {
class TFrmSetup;
}

namespace kivotra {

// The basic settings window: the shop-wide Setup record, the receipt printer
// of this workstation and its update check. "적용" checks and saves
// everything and closes; closing otherwise drops the edits, except the
// update box, which is written whenever the window closes.
class TFrmSetup : public QDialog {
    Q_OBJECT
public:
    // The printers installed on this computer.
    explicit TFrmSetup(QWidget *parent = nullptr);
    // The printers listed are the ones given.
    explicit TFrmSetup(const QStringList &printers, QWidget *parent = nullptr);
    ~TFrmSetup() override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct NumberBox;

    void FormCreate(const QStringList &printers);
    void FixLevelClick(bool fixed);
    void btnApplyClick();
    void btnBackupPathClick();
    // Reads every number box into the record; false, with a message naming
    // the box, when one does not hold a number.
    bool readNumbers(ShopSetup &setup);
    void showNumbers();

    std::unique_ptr<Ui::TFrmSetup> ui;
    QList<NumberBox> m_numbers;
    ShopSetup m_setup;
    bool m_updateBoxRead = false;
};

} // namespace kivotra
