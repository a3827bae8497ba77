/*
 * Lists the program users and lets the logged-in user add, edit or delete them as far as their
 * level permits. Buttons, grid actions and double click lead to the same three methods, so the
 * rights are checked there, before a dialog or question opens. Adding and editing go through
 * editUser to the entry dialog, which does the storing; the grid is then refreshed at the user's
 * Num.
 */
#include "users/uUserList.h"

#include "foundation/ProcessState.h"
#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "store/StoreModel.h"
#include "ui_uUserList.h"
#include "users/Users.h"
#include "users/uUserInput.h"
#include "widgets/WidgetListGrid.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

namespace kivotra {

TFrmUserList::TFrmUserList(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmUserList>()),
      m_users(new StoreModel(QStringLiteral("Damdang"), this))
{
    ui->setupUi(this);
    m_list = new ListGrid(*ui->DBGrid1, *m_users,
                          {[this] { btnAddClick(); },
                           [this] { btnEditClick(); },
                           [this] { btnDeleteClick(); },
                           {},
                           [this] { reject(); }},
                          {{}, {}, QStringLiteral("dName")});
    connect(ui->btnAdd, &QPushButton::clicked, this, &TFrmUserList::btnAddClick);
    connect(ui->btnEdit, &QPushButton::clicked, this, &TFrmUserList::btnEditClick);
    connect(ui->btnDelete, &QPushButton::clicked, this, &TFrmUserList::btnDeleteClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmUserList::btnEditClick);
    m_users->selectTable({}, {}, {QStringLiteral("Num")});
    ui->DBGrid1->setFocus();
}

TFrmUserList::~TFrmUserList() = default;

// The caller's record is overwritten only when the dialog was accepted; it then holds the stored
// name and, for a new user, the Num.
bool TFrmUserList::editUser(UserRecord &user, bool levelEditable)
{
    TFrmUserInput input(user, levelEditable, this);
    if (showModal(input) != QDialog::Accepted)
        return false;
    user = input.user();
    return true;
}

void TFrmUserList::btnAddClick()
{
    if (!MayUse(state().CurrentUserLevel, UserFunction::AddUser)) {
        prompt().message(NoRightMasterOnly);
        return;
    }
    UserRecord user;
    user.Level = LevelMaster;
    // Num is 0 until editUser returns true, so the refresh can find the new row only afterwards.
    if (editUser(user, true))
        m_list->refresh(user.Num);
}

void TFrmUserList::btnEditClick()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    UserRecord user{m_users->value(row, QStringLiteral("Num")).toLongLong(),
                    m_users->value(row, QStringLiteral("dName")).toString(),
                    m_users->value(row, QStringLiteral("Level")).toString()};
    // Access is decided on the name in the list, before any edit.
    const UserEditAccess access = EditAccess(state().CurrentUserName, state().CurrentUserLevel, user.dName);
    if (access == UserEditAccess::Refused) {
        prompt().message(NoRightOwnOnly);
        return;
    }
    // Has to be worked out before editUser, which overwrites user.dName. If "User1" is logged in
    // and renames that record to "User2", CurrentUserName follows; a change to "USER1" leaves it,
    // as case is ignored.
    const bool ownRecord = user.dName.compare(state().CurrentUserName, Qt::CaseInsensitive) == 0;
    if (!editUser(user, access == UserEditAccess::Full))
        return;
    // Renaming oneself must not lock one out of one's own record.
    if (ownRecord && user.dName.compare(state().CurrentUserName, Qt::CaseInsensitive) != 0)
        state().CurrentUserName = user.dName;
    m_list->refresh(user.Num);
}

void TFrmUserList::btnDeleteClick()
{
    if (m_list->currentRow() < 0)
        return;
    if (!MayUse(state().CurrentUserLevel, UserFunction::DeleteUser)) {
        prompt().message(NoRightMasterOnly);
        return;
    }
    // The callback returns true only when the question was confirmed and the deletion went
    // through.
    m_list->removeCurrent([](qint64 num) {
        if (!prompt().confirm(QStringLiteral("선택된 사용자가 삭제됩니다.\r\r사용자를 삭제할까요?"),
                              Prompter::Answer::No))
            return false;
        return RunStoreOperation([&] { DeleteUser(Store(), num); });
    });
}

} // namespace kivotra
