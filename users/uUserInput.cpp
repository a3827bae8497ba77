/*
 * Edits one program user and stores it on apply. The boxes are checked in turn, first the two
 * passwords, then the name against the store, and only then is the user saved; a failed step
 * leaves the dialog open for correction. The caller reads the result through user() after the
 * dialog was accepted.
 */
#include "users/uUserInput.h"

#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "ui_uUserInput.h"
#include "widgets/WidgetCombo.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetFieldSize.h"
#include "widgets/WidgetStoreOperation.h"

namespace kivotra {

TFrmUserInput::TFrmUserInput(const UserRecord &user, bool levelEditable, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmUserInput>()), m_user(user)
{
    ui->setupUi(this);
    ui->cmbLevel->addItems({LevelMaster, LevelRestricted});
    ui->edtName->setText(user.dName);
    // The level items have to be in the box before one can be selected.
    SelectComboText(*ui->cmbLevel, user.Level);
    ui->cmbLevel->setEnabled(levelEditable);
    LimitToField(*ui->edtName, QStringLiteral("Damdang"), QStringLiteral("dName"));
    new EntryKeys(this, EntryKeys::EnterAndArrows, {ui->edtName, ui->cmbLevel, ui->edtPasswd1, ui->edtPasswd2},
                  {[this] { btnApplyClick(); }, [this] { reject(); }});
    connect(ui->btnApply, &QPushButton::clicked, this, &TFrmUserInput::btnApplyClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmUserInput::~TFrmUserInput() = default;

void TFrmUserInput::btnApplyClick()
{
    const PasswordEntry entry = ReadPasswordBoxes(ui->edtPasswd1->text(), ui->edtPasswd2->text());
    if (entry == PasswordEntry::Mismatch) {
        prompt().message(PasswordMismatchMessage, Prompter::Kind::Warning);
        ui->edtPasswd1->setFocus();
        return;
    }
    // The edits go into a copy, so user() returns the old values until the save has succeeded.
    UserRecord user = m_user;
    user.dName = ui->edtName->text();
    user.Level = ui->cmbLevel->currentText();
    // No value means the store operation failed; an empty text means the name can be used.
    const std::optional<QString> problem = RunStoreOperation([&] { return UserNameProblem(Store(), user); });
    if (!problem)
        return;
    if (!problem->isEmpty()) {
        prompt().message(*problem, Prompter::Kind::Warning);
        ui->edtName->setFocus();
        return;
    }
    const bool saved = RunStoreOperation([&] {
        SaveUser(Store(), user,
                 entry == PasswordEntry::Set ? std::optional<QString>(ui->edtPasswd1->text()) : std::nullopt);
    });
    if (!saved)
        return;
    // SaveUser has by now put the new Num and the fitted name into this copy.
    m_user = user;
    accept();
}

} // namespace kivotra
