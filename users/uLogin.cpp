#include "users/uLogin.h"

#include "foundation/ProcessState.h"
#include "foundation/Prompter.h"
#include "network/LoginNetwork.h"
#include "network/OnlineUpgrade.h"
#include "network/WidgetAutoUpdate.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "ui_uLogin.h"
#include "users/Users.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetStoreOperation.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>

namespace kivotra {

TFrmLogIn::TFrmLogIn(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmLogIn>()), m_network(new LoginNetwork(this))
{
    ui->setupUi(this);
    new EntryKeys(this, EntryKeys::EnterOnly, {ui->cmbUser});
    // The name is kept as typed: matching an item in another case must not
    // replace it when the box loses the focus.
    ui->cmbUser->completer()->setCaseSensitivity(Qt::CaseSensitive);
    ui->edtPasswd->installEventFilter(this);
    connect(ui->btnLogIn, &QPushButton::clicked, this, &TFrmLogIn::btnLogInClick);
    connect(ui->btnExit, &QPushButton::clicked, this, &TFrmLogIn::btnExitClick);
    connect(m_network, &LoginNetwork::newerVersion, this, &TFrmLogIn::offerUpdate);
    FormCreate();
    // The steps of showing run just before the dialog appears rather than
    // inside its show: a dialog closed while it is still being shown would
    // leave its modal loop waiting forever.
    FormShow();
}

TFrmLogIn::~TFrmLogIn() = default;

void TFrmLogIn::FormCreate()
{
    const QString picture = ProgramFile(QStringLiteral("pic/login.jpg"));
    if (QFileInfo::exists(picture)) {
        const QPixmap pm(picture);
        if (!pm.isNull())
            ui->imgLogin->setPixmap(
                pm.scaled(ui->imgLogin->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TFrmLogIn::FormShow()
{
    // The clock and the update check go on beside the dialog, which takes
    // its user meanwhile; a newer version found in time is offered then.
    LoginNetwork::Plan plan;
    plan.timeServer = ReadTimeServerHost();
    plan.timePort = ReadTimeServerPort();
    plan.checkUpdate = AskAutoUpdateOnce(SettingsFilePath()) == 1;
    plan.updateEndpoint = ReadUpdateEndpoint();
    plan.programFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    m_network->start(plan);
    state().LoggedIn = false;
    RunStoreOperation([&] {
        const QString initial = ReadInitialPassword();
        if (EnsureFirstMaster(Store(), initial))
            ui->btnLogIn->setText(QStringLiteral("로 그 인(초기암호:%1)").arg(initial));
        ui->cmbUser->clear();
        for (const UserRecord &user : ListUsers(Store()))
            ui->cmbUser->addItem(user.dName);
    });
    ui->cmbUser->setCurrentIndex(ui->cmbUser->count() > 0 ? 0 : -1);
}

void TFrmLogIn::offerUpdate()
{
    if (!prompt().confirm(QStringLiteral("새로운 버전의 프로그램이 있습니다.\r\r지금 업데이트하시겠습니까?")))
        return;
    const UpgradeResult result = InstallUpdate(ReadUpdateEndpoint(), QCoreApplication::applicationFilePath());
    prompt().message(result.message, result.failed ? Prompter::Kind::Error : Prompter::Kind::Information);
}

bool TFrmLogIn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->edtPasswd && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnLogInClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmLogIn::btnLogInClick()
{
    const QString name = ui->cmbUser->currentText();
    LoginResult result;
    if (!RunStoreOperation([&] { result = CheckLogin(Store(), name, ui->edtPasswd->text(), ReadScrambleKey()); }))
        return;
    switch (result.check) {
    case LoginCheck::UnknownUser: ui->btnLogIn->setText(QStringLiteral("등록되지 않은 사용자.")); return;
    case LoginCheck::WrongPassword:
        ui->btnLogIn->setText(QStringLiteral("비밀번호가 틀립니다."));
        ui->edtPasswd->clear();
        ui->edtPasswd->setFocus();
        return;
    case LoginCheck::Accepted:
        state().CurrentUserName = name;
        state().CurrentUserLevel = result.level;
        state().LoggedIn = true;
        accept();
        return;
    }
}

void TFrmLogIn::btnExitClick()
{
    state().LoggedIn = false;
    reject();
}

} // namespace kivotra
