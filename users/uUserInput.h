#pragma once

#include "users/Users.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmUserInput;
}

namespace kivotra {

// Entry dialog of one program user: name, level and the password typed
// twice. "적용" stores the user; "취소" drops the edits. The level box is
// disabled when the user may not change levels.
class TFrmUserInput : public QDialog {
    Q_OBJECT
public:
    TFrmUserInput(const UserRecord &user, bool levelEditable, QWidget *parent = nullptr);
    ~TFrmUserInput() override;

    // The user as stored by "적용".
    const UserRecord &user() const { return m_user; }

private:
    void btnApplyClick();

    std::unique_ptr<Ui::TFrmUserInput> ui;
    UserRecord m_user;
};

} // namespace kivotra
