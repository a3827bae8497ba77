/*
 * Lets the user start the yearly recomputation and watch it on the gauge. The start button hands
 * the work to RunLongOperation together with the second button, which closes the dialog when no
 * run is going on.
 */
#include "calendar/uBirthDayCalcu.h"

#include "calendar/BirthdayRecompute.h"
#include "calendar/WidgetCelebrationPicture.h"
#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "store/uDm.h"
#include "ui_uBirthDayCalcu.h"
#include "widgets/WidgetLongOperation.h"

namespace kivotra {

TFrmBirthDayCalcu::TFrmBirthDayCalcu(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmBirthDayCalcu>())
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
    // Disabled until the run returns, so a second click cannot start another run inside the first.
    ui->btnOk->setEnabled(false);
    const LongOperation yearly{true, [](const ProgressReport &report) { RecomputeBirthdays(Store(), report); }};
    const LongRunResult result = RunLongOperation(yearly, *ui->Gauge1, ui->BitBtn2);
    ui->btnOk->setEnabled(true);
    // Any result other than Done skips both the refresh and the completion message.
    if (result != LongRunResult::Done)
        return;
    // The grid data is reloaded before the message, when a data module exists.
    if (TDm *dm = TDm::instance())
        dm->DbGomast->refresh();
    prompt().message(QStringLiteral("완료 되었습니다."));
}

void TFrmBirthDayCalcu::BitBtn2Click()
{
    // During the run the button is the run's "취소": the window stays.
    if (LongOperationRunning())
        return;
    close();
}

} // namespace kivotra
