/*
 * Shows the shop's business record in line edits and stores it on apply. The constructor fills the
 * boxes and btnApplyClick reads them by walking the same boxes() list, so a further field needs
 * its entry there. The object name of a box must be the field's name in table User, because the
 * length limit is looked up by it.
 */
#include "users/uUser.h"

#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "ui_uUser.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetFieldSize.h"
#include "widgets/WidgetStoreOperation.h"

#include <QLineEdit>

namespace kivotra {

TFrmUser::TFrmUser(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmUser>())
{
    ui->setupUi(this);
    RunStoreOperation([&] { m_info = LoadBusinessInfo(Store()); });
    QList<QWidget *> order;
    for (const auto &[box, field] : boxes()) {
        // Each box is named for its field.
        LimitToField(*box, QStringLiteral("User"), box->objectName());
        box->setText(m_info.*field);
        order << box;
    }
    new EntryKeys(this, EntryKeys::EnterAndArrows, order, {[this] { btnApplyClick(); }, [this] { reject(); }});
    connect(ui->btnApply, &QPushButton::clicked, this, &TFrmUser::btnApplyClick);
}

TFrmUser::~TFrmUser() = default;

QList<std::pair<QLineEdit *, QString BusinessInfo::*>> TFrmUser::boxes() const
{
    return {
        {ui->Sangho, &BusinessInfo::Sangho}, {ui->SaNo, &BusinessInfo::SaNo},
        {ui->Uptae, &BusinessInfo::Uptae},   {ui->Jongmok, &BusinessInfo::Jongmok},
        {ui->Name, &BusinessInfo::Name},     {ui->Tel, &BusinessInfo::Tel},
        {ui->Post, &BusinessInfo::Post},     {ui->Juso1, &BusinessInfo::Juso1},
        {ui->Juso2, &BusinessInfo::Juso2},
    };
}

void TFrmUser::btnApplyClick()
{
    // Starts from the loaded record, so members without a box keep their values. m_info changes
    // only after a successful save; a failed one leaves the dialog open with the typed text.
    BusinessInfo info = m_info;
    for (const auto &[box, field] : boxes())
        info.*field = box->text();
    if (!RunStoreOperation([&] { SaveBusinessInfo(Store(), info); }))
        return;
    m_info = info;
    accept();
}

} // namespace kivotra
