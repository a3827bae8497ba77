/*
 * Recomputes the customers' birthdays from a small dialog and shows the progress in a bar. The OK
 * button runs RecomputeBirthdays inside RunStoreOperation, and the callback passed to it moves the
 * bar and keeps the window painted. After a success the customer table model is refreshed before
 * the operator is told.
 */
#include "customers/uBirthDayCalcu.h"

#include "customers/BirthdayRecompute.h"
#include "customers/WidgetCelebrationPicture.h"
#include "foundation/CreateDB.h"
#include "foundation/Prompter.h"
#include "foundation/WidgetStoreOperation.h"
#include "foundation/uDm.h"
#include "ui_uBirthDayCalcu.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace kivotra {

TFrmBirthDayCalcu::TFrmBirthDayCalcu(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFrmBirthDayCalcu>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FrmBirthDayCalcu"));
    ui->Image1->setPixmap(CelebrationPicture(ui->Image1->minimumSize()));
    ui->Gauge1->setVisible(false);
    connect(ui->btnOk, &QPushButton::clicked, this, &TFrmBirthDayCalcu::btnOkClick);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TFrmBirthDayCalcu::BitBtn2Click);
}

TFrmBirthDayCalcu::~TFrmBirthDayCalcu() = default;

void TFrmBirthDayCalcu::btnOkClick()
{
    // Both buttons stay off during the run, because the progress callback lets the event loop work
    // in the middle of it.
    ui->btnOk->setEnabled(false);
    ui->BitBtn2->setEnabled(false);
    QElapsedTimer sincePaint;
    sincePaint.start();
    const auto progress = [this, &sincePaint](int done, int total) {
        if (ui->Gauge1->maximum() != total)
            ui->Gauge1->setMaximum(total);
        ui->Gauge1->show();
        ui->Gauge1->setValue(done);
        // Keep the window painted without letting the operator start anything.
        if (sincePaint.elapsed() > 50 || done == total) {
            // Painting at most about every 50 ms keeps short steps cheap; the last step is painted
            // regardless, so the bar ends full.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            sincePaint.restart();
        }
    };

    const bool stored = RunStoreOperation([&] { RecomputeBirthdays(Store(), progress); });
    ui->btnOk->setEnabled(true);
    ui->BitBtn2->setEnabled(true);
    // After a failure the dialog stays open with its buttons usable, so the run can be started
    // again.
    if (!stored)
        return;
    if (TDm *dm = TDm::instance())
        dm->DbGomast->refresh();
    prompt().message(QStringLiteral("완료 되었습니다."));
}

void TFrmBirthDayCalcu::BitBtn2Click()
{
    close();
}

} // namespace kivotra
