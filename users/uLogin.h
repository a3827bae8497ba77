#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFrmLogIn;
}

namespace kivotra {

class LoginNetwork;

// The login dialog, at start-up and on log-off. Its creation starts setting
// the computer's clock from the time server and looking for a newer program
// version (when agreed to) beside it (LoginNetwork), logs the current user
// out, creates the first master on a store without users and lists the
// users. A successful login sets LoggedIn, CurrentUserName (as typed) and
// CurrentUserLevel.
class TFrmLogIn : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLogIn(QWidget *parent = nullptr);
    ~TFrmLogIn() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void btnLogInClick();
    void btnExitClick();
    // Asks whether to install the newer version found, and installs it.
    void offerUpdate();

    std::unique_ptr<Ui::TFrmLogIn> ui;
    LoginNetwork *m_network;
};

} // namespace kivotra
