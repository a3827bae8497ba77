/*
 * Lists the users in a grid and lets the operator add, edit and delete them by button, key or
 * double click. Each action checks the current user's rights before it opens a dialog or asks a
 * question, and after a change showUsers() reads the table again and puts the selection on a
 * chosen Num. Adding and editing go through editUser(), which takes the record back from the input
 * dialog.
 */
#include "foundation/uUserList.h"

#include "foundation/Prompter.h"
#include "foundation/ProcessState.h"
#include "foundation/StoreModel.h"
#include "foundation/Users.h"
#include "foundation/WidgetEntryKeys.h"
#include "foundation/WidgetModal.h"
#include "foundation/WidgetStoreOperation.h"
#include "foundation/uUserInput.h"
#include "foundation/CreateDB.h"
#include "ui_uUserList.h"


namespace kivotra {

TFrmUserList::TFrmUserList(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmUserList>()), m_users(new StoreModel(QStringLiteral("Damdang"), this))
{
    ui->setupUi(this);
    ui->DBGrid1->setModel(m_users);
    new GridKeys(ui->DBGrid1,
        {[this] { btnAddClick(); }, [this] { btnEditClick(); }, [this] { btnDeleteClick(); }, [this] { reject(); }});
    connect(ui->btnAdd, &QPushButton::clicked, this, &TFrmUserList::btnAddClick);
    connect(ui->btnEdit, &QPushButton::clicked, this, &TFrmUserList::btnEditClick);
    connect(ui->btnDelete, &QPushButton::clicked, this, &TFrmUserList::btnDeleteClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmUserList::btnEditClick);
    showUsers(0);
    ui->DBGrid1->setFocus();
}

TFrmUserList::~TFrmUserList() = default;

void TFrmUserList::showUsers(qint64 selectNum)
{
    m_users->selectTable({}, {}, {QStringLiteral("Num")});
    // Column visibility is set after the read because the columns come from the result. If the
    // wanted Num is not found, qMax turns a negative row into the first one.
    for (int c = 0; c < m_users->columnCount(); ++c)
        ui->DBGrid1->setColumnHidden(c, m_users->isHidden(c));
    if (m_users->rowCount() > 0)
        ui->DBGrid1->setCurrentIndex(
            m_users->index(qMax(0, m_users->rowOfNum(selectNum)), m_users->column(QStringLiteral("dName"))));
}

int TFrmUserList::currentRow() const
{
    const QModelIndex current = ui->DBGrid1->currentIndex();
    // With no current cell the first row stands in; -1 means the list is empty.
    return current.isValid() ? current.row() : (m_users->rowCount() > 0 ? 0 : -1);
}

bool TFrmUserList::editUser(UserRecord &user, bool levelEditable)
{
    TFrmUserInput input(user, levelEditable, this);
    if (showModal(input) != QDialog::Accepted)
        return false;
    // The caller's record changes only on acceptance, so a cancelled dialog leaves it as it was.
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
    if (editUser(user, true))
        showUsers(user.Num);
}

void TFrmUserList::btnEditClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    UserRecord user{m_users->value(row, QStringLiteral("Num")).toLongLong(),
                    m_users->value(row, QStringLiteral("dName")).toString(),
                    m_users->value(row, QStringLiteral("Level")).toString()};
    const UserEditAccess access = EditAccess(state().CurrentUserName, state().CurrentUserLevel, user.dName);
    if (access == UserEditAccess::Refused) {
        prompt().message(NoRightOwnOnly);
        return;
    }
    // Decided before editUser() overwrites user.dName; afterwards a renamed own record could no
    // longer be recognised.
    const bool ownRecord = user.dName.compare(state().CurrentUserName, Qt::CaseInsensitive) == 0;
    if (!editUser(user, access == UserEditAccess::Full))
        return;
    // Renaming oneself must not lock one out of one's own record.
    if (ownRecord && user.dName.compare(state().CurrentUserName, Qt::CaseInsensitive) != 0)
        state().CurrentUserName = user.dName;
    showUsers(user.Num);
}

void TFrmUserList::btnDeleteClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    if (!MayUse(state().CurrentUserLevel, UserFunction::DeleteUser)) {
        prompt().message(NoRightMasterOnly);
        return;
    }
    if (!prompt().confirm(QStringLiteral("선택된 사용자가 삭제됩니다.\r\r사용자를 삭제할까요?"), Prompter::Answer::No))
        return;
    // The user below takes the deleted one's place in the selection.
    const int next = row + 1 < m_users->rowCount() ? row + 1 : row - 1;
    // Read before the delete, while the row numbers still fit the model. Of three rows, deleting
    // row 0 selects the user of row 1, and deleting row 2 also selects that of row 1; deleting the
    // only row gives 0.
    const qint64 nextNum = next >= 0 ? m_users->value(next, QStringLiteral("Num")).toLongLong() : 0;
    // A failed delete leaves the list and its selection untouched.
    if (!RunStoreOperation([&] { DeleteUser(Store(), m_users->value(row, QStringLiteral("Num")).toLongLong()); }))
        return;
    showUsers(nextNum);
}

} // namespace kivotra
