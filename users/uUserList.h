#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmUserList;
}

namespace kivotra {

class ListGrid;
class StoreModel;
struct UserRecord;

// The users window: the program users with their levels. A master adds,
// edits and deletes any user; a restricted user edits only their own record,
// without the level.
class TFrmUserList : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUserList(QWidget *parent = nullptr);
    ~TFrmUserList() override;

private:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    // Opens the entry dialog; true when the user was stored.
    bool editUser(UserRecord &user, bool levelEditable);

    std::unique_ptr<Ui::TFrmUserList> ui;
    StoreModel *m_users;
    ListGrid *m_list = nullptr;
};

} // namespace kivotra
