#include "app/uMain.h"
#include "ui_uMain.h"

#include "analysis/uAnalyze.h"
#include "app/MainWindowDevices.h"
#include "app/WidgetToolbarPictures.h"
#include "app/uAbout.h"
#include "app/uSetup.h"
#include "attendance/uCheck.h"
#include "attendance/uDamdang.h"
#include "calendar/uBirthDayCalcu.h"
#include "calendar/uMessage.h"
#include "cashbook/uAccount.h"
#include "customers/CustomerRecords.h"
#include "customers/uGoFind.h"
#include "customers/uGoInput.h"
#include "foundation/Clock.h"
#include "foundation/ProcessState.h"
#include "foundation/ProgramVersion.h"
#include "foundation/Prompter.h"
#include "maintenance/uAutoBackup.h"
#include "maintenance/uBackup.h"
#include "maintenance/uDataRebuild.h"
#include "maintenance/uRestore.h"
#include "network/UtilityProgram.h"
#include "network/uDownload.h"
#include "photos/CustomerPhotos.h"
#include "photos/uCapture.h"
#include "postal/uZipcode.h"
#include "postal/uZipcodeDownload.h"
#include "sales/uSales.h"
#include "sales/uSangpum.h"
#include "settings/Settings.h"
#include "sms/uSuremOnece.h"
#include "store/CreateDB.h"
#include "store/ShopSetup.h"
#include "store/uDm.h"
#include "text/NumberFormat.h"
#include "text/TextHelpers.h"
#include "users/UserRights.h"
#include "users/uLogin.h"
#include "users/uUser.h"
#include "users/uUserList.h"
#include "widgets/WidgetActive.h"
#include "widgets/WidgetListGrid.h"
#include "widgets/WidgetLongOperation.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QUrl>

namespace kivotra {

namespace {

// Columns the grids show, in their order; the others stay hidden.
const QStringList CustomerColumns = {"Gono",     "gName",   "gLevel", "YbirthDay", "YMarryDay",   "Sex",
                                     "Nai",      "Zipcode", "Juso1",  "Juso2",     "Tel1",        "HP",
                                     "IssueCnt", "Incount", "Outpay", "MiPay",     "BonusJanPay", "FirstDate",
                                     "LastDate", "Dmyn",    "Email"};
const QStringList SaleColumns = {"GDate",    "GWeek",  "GTime",  "Sangpum", "OutPay", "CashPay", "CardPay",
                                 "UsePoint", "bPoint", "EtcPay", "Mipay",   "CardSa", "Bigo"};

void prepareGrid(QTableView *grid)
{
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setHighlightSections(false);
}

// Reader settings of the shop: where the card number begins and how long it is.
std::pair<int, int> readerWindow()
{
    const ShopSetup setup = LoadShopSetup(Store());
    return {int(setup.ReadStart), int(setup.ReadEnd)};
}

// Every other window is created when asked for, shown modally and destroyed.
template <typename Window> void showWindowOver(QWidget *owner)
{
    Window window(owner);
    showModal(window);
}

} // namespace

TFrmMain::TFrmMain(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::TFrmMain), MaxInstance1(new TMaxInstance(this)),
      m_customers(TDm::instance()->DbGomast), m_sales(TDm::instance()->DbInOut), PopupMenu(new QMenu(this)),
      pnProgressbar(nullptr)
{
    ui->setupUi(this);
    MaxInstance1->setObjectName(QStringLiteral("MaxInstance1"));
    MaxInstance1->SemName = QStringLiteral("{EC38F4D1-AEB1-4D0B-B327-734411E4EE02}");
    MaxInstance1->CheckInstances();

    SetUpToolbar();
    SetUpStatusBar();
    SetUpGrids();
    SetUpDetailPanel();
    ConnectCommands();
    m_devices = new MainWindowDevices(*this, Store(), this);
    connect(ui->btnRead, &QToolButton::clicked, m_devices, &MainWindowDevices::btnReadClick);
    connect(ui->btninit, &QToolButton::clicked, m_devices, &MainWindowDevices::btninitClick);

    if (m_customers->rowCount() > 0)
        SelectCustomerRow(0);
    ShowCustomerDetail();
}

void TFrmMain::SetUpToolbar()
{
    const std::pair<QToolButton *, QStyle::StandardPixmap> icons[] = {
        {ui->btnInsert, QStyle::SP_FileIcon},       {ui->btnEdit, QStyle::SP_FileDialogDetailedView},
        {ui->btnDelete, QStyle::SP_TrashIcon},      {ui->btnFind, QStyle::SP_FileDialogContentsView},
        {ui->btnRead, QStyle::SP_ArrowDown},        {ui->btninit, QStyle::SP_ArrowUp},
        {ui->btnQuit, QStyle::SP_DialogCloseButton}};
    for (const auto &[button, icon] : icons) {
        button->setIcon(style()->standardIcon(icon));
        button->setIconSize(QSize(24, 24));
    }
    ui->btnSales->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui->btnSales->setIconSize(QSize(24, 24));
    // The style has no pictures for these three: ours are drawn.
    const std::pair<QToolButton *, ToolbarPicture> drawn[] = {{ui->btnAcc, ToolbarPicture::CashBook},
                                                              {ui->btnCheck, ToolbarPicture::Attendance},
                                                              {ui->btnAnalyze, ToolbarPicture::Analysis}};
    for (const auto &[button, picture] : drawn) {
        button->setIcon(DrawToolbarPicture(picture));
        button->setIconSize(QSize(24, 24));
    }
    ui->btnRead->setEnabled(false);
    ui->btninit->setEnabled(false);
    for (QLabel *banner : {ui->banner1, ui->banner2, ui->banner3}) {
        banner->setText(QStringLiteral("공지사항"));
        banner->installEventFilter(this);
    }
}

void TFrmMain::SetUpStatusBar()
{
    // Panels 0-6 keep their widths; the last, the data path, takes the rest
    // of the bar and never holds the window wider than the operator wants it.
    const QList<int> widths = {50, 100, 50, 100, 50, 200, 200};
    for (int i = 0; i < 8; ++i) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        if (i < widths.size()) {
            panel->setFixedWidth(widths[i]);
            statusBar()->addWidget(panel);
        } else {
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            statusBar()->addWidget(panel, 1);
        }
        m_panels << panel;
    }
    m_panels[0]->setText(QStringLiteral("사용자"));
    m_panels[2]->setText(QStringLiteral("권한"));
    m_panels[4]->setText(QStringLiteral("판매자"));
}

void TFrmMain::SetUpGrids()
{
    // Both grids share the keys; Enter and the other characters go to the
    // card buffer (eventFilter).
    const ListGrid::Keys keys{[this] { btnInsertClick(); },
                              {},
                              [this] {
                                  if (ui->btnDelete->isEnabled())
                                      btnDeleteClick();
                              },
                              [this] { btnFindClick(); },
                              [this] { close(); }};
    for (QTableView *grid : {ui->DBGridGomast, ui->DBGridSales}) {
        prepareGrid(grid);
        grid->installEventFilter(this);
    }
    // The customer list gives way first when the window narrows.
    ui->DBGridGomast->setMinimumWidth(120);
    m_customerList = new ListGrid(*ui->DBGridGomast, *m_customers, keys,
                                  {CustomerColumns, QStringLiteral("GOMAST"), QStringLiteral("Gono")});
    m_salesList = new ListGrid(*ui->DBGridSales, *m_sales, keys, {SaleColumns, QStringLiteral("INOUT"), {}});
    connect(ui->DBGridGomast->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmMain::CurrentCustomerChanged);

    pnProgressbar = new QProgressBar(ui->DBGridGomast);
    pnProgressbar->setObjectName(QStringLiteral("pnProgressbar"));
    pnProgressbar->setGeometry(20, 40, 255, 15);
    pnProgressbar->hide();
    pnCancel = new QToolButton(ui->DBGridGomast);
    pnCancel->setObjectName(QStringLiteral("pnCancel"));
    pnCancel->setGeometry(280, 36, 50, 21);
    pnCancel->hide();

    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(ui->MenuSms);
    PopupMenu->addAction(ui->MenuFindCidTel);
    ui->DBGridGomast->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->DBGridGomast, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu->popup(ui->DBGridGomast->viewport()->mapToGlobal(at)); });
}

void TFrmMain::SetUpDetailPanel()
{
    for (QLabel *label : {ui->Label1, ui->Label3, ui->Label5})
        label->installEventFilter(this);
    for (QLineEdit *amount : {ui->edtOutpay, ui->edtMiPay})
        amount->installEventFilter(this);
    connect(ui->edtOutpay, &QLineEdit::editingFinished, this,
            [this] { SaveEditableAmount(QStringLiteral("Outpay"), *ui->edtOutpay); });
    connect(ui->edtMiPay, &QLineEdit::editingFinished, this,
            [this] { SaveEditableAmount(QStringLiteral("MiPay"), *ui->edtMiPay); });
}

void TFrmMain::ConnectCommands()
{
    connect(ui->btnInsert, &QToolButton::clicked, this, &TFrmMain::btnInsertClick);
    connect(ui->btnEdit, &QToolButton::clicked, this, &TFrmMain::btnEditClick);
    connect(ui->btnDelete, &QToolButton::clicked, this, &TFrmMain::btnDeleteClick);
    connect(ui->btnFind, &QToolButton::clicked, this, &TFrmMain::btnFindClick);
    connect(ui->btnSales, &QToolButton::clicked, this, &TFrmMain::btnSalesClick);
    connect(ui->btnAcc, &QToolButton::clicked, this, &TFrmMain::btnAccClick);
    connect(ui->btnCheck, &QToolButton::clicked, this, &TFrmMain::btnCheckClick);
    connect(ui->btnAnalyze, &QToolButton::clicked, this, &TFrmMain::btnAnalyzeClick);
    connect(ui->MenuDamdang, &QAction::triggered, this, [this] { showWindowOver<TFrmDamdang>(this); });
    connect(ui->btnQuit, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->btnPhotoIn, &QPushButton::clicked, this, &TFrmMain::btnPhotoInClick);
    connect(ui->btnCapture, &QPushButton::clicked, this, &TFrmMain::btnCaptureClick);
    connect(ui->btnPhotoDel, &QPushButton::clicked, this, &TFrmMain::btnPhotoDelClick);
    connect(ui->MenuTelFormatRefresh, &QAction::triggered, this, &TFrmMain::MenuTelFormatRefreshClick);
    connect(ui->MenuHelp, &QAction::triggered, this, &TFrmMain::MenuHelpClick);
    connect(ui->MenuUpdate, &QAction::triggered, this, &TFrmMain::MenuUpdateClick);
    connect(ui->MenuUtilDown, &QAction::triggered, this, &TFrmMain::MenuUtilDownClick);
    connect(ui->MenuFindCidTel, &QAction::triggered, this, &TFrmMain::MenuFindCidTelClick);
    connect(ui->MenuSms, &QAction::triggered, this, &TFrmMain::MenuSmsClick);
    connect(ui->MenuInit, &QAction::triggered, this, [this] { showWindowOver<TFrmSetup>(this); });
    connect(ui->MenuGoods, &QAction::triggered, this, [this] { showWindowOver<TFrmSangpum>(this); });
    connect(ui->MenuZipcode, &QAction::triggered, this, [this] { showWindowOver<TFrmZipcode>(this); });
    connect(ui->MenuZipcodeDown, &QAction::triggered, this, [this] { showWindowOver<TFrmZipcodeDownload>(this); });
    connect(ui->MenuUserList, &QAction::triggered, this, [this] { showWindowOver<TFrmUserList>(this); });
    connect(ui->MenuUser, &QAction::triggered, this, [this] { showWindowOver<TFrmUser>(this); });
    connect(ui->MenuLogOff, &QAction::triggered, this, &TFrmMain::MenuLogOffClick);
    connect(ui->MenuEventday, &QAction::triggered, this, &TFrmMain::MenuEventdayClick);
    connect(ui->MenuBackup, &QAction::triggered, this, [this] { showWindowOver<TFrmBackup>(this); });
    connect(ui->MenuLoadData, &QAction::triggered, this, [this] { showWindowOver<TFrmRestore>(this); });
    connect(ui->MenuRebuild, &QAction::triggered, this, [this] { showWindowOver<TFrmDataRebuild>(this); });
    connect(ui->ABOUT1, &QAction::triggered, this, &TFrmMain::ABOUT1Click);
}

TFrmMain::~TFrmMain()
{
    delete ui;
}

qint64 TFrmMain::currentCustomerNum() const
{
    return m_customerList->currentNum();
}

QString TFrmMain::currentGono() const
{
    const int row = ui->DBGridGomast->currentIndex().row();
    return row < 0 ? QString() : m_customers->value(row, QStringLiteral("Gono")).toString();
}

bool TFrmMain::MoveToCustomer(qint64 num)
{
    return m_customerList->select(num);
}

void TFrmMain::SelectCustomerRow(int row)
{
    m_customerList->selectRow(row);
}

void TFrmMain::RefreshCustomers(qint64 keepNum)
{
    m_customerList->refresh(keepNum);
    CurrentCustomerChanged();
}

void TFrmMain::CurrentCustomerChanged()
{
    TDm::instance()->ShowSalesOf(currentGono());
    ShowCustomerDetail();
}

void TFrmMain::ShowCustomerDetail()
{
    const int row = ui->DBGridGomast->currentIndex().row();
    auto text = [&](const char *field) {
        return row < 0 ? QString() : m_customers->value(row, QString::fromLatin1(field)).toString();
    };
    auto money = [&](const char *field) {
        return row < 0 ? QString() : FormatMoney(m_customers->value(row, QString::fromLatin1(field)).toDouble());
    };
    ui->edtTel1->setText(text("Tel1"));
    ui->edtHP->setText(text("HP"));
    ui->edtOutpay->setText(money("Outpay"));
    ui->edtBonusJanPay->setText(money("BonusJanPay"));
    ui->edtMiPay->setText(money("MiPay"));
    ui->edtIncount->setText(money("Incount"));
    ui->edtLastDate->setText(text("LastDate"));
    ui->edtFirstDate->setText(text("FirstDate"));
    ui->edtJuso1->setText(text("Juso1"));
    ui->edtJuso2->setText(text("Juso2"));
    ui->edtMemo->setPlainText(text("Memo"));
    ui->edtOutpay->setEnabled(row >= 0);
    ui->edtMiPay->setEnabled(row >= 0);
    DsimgViewDataChange();
}

void TFrmMain::DsimgViewDataChange()
{
    const int row = ui->DBGridGomast->currentIndex().row();
    const QString file = row < 0
        ? QString()
        : PhotoFile(state().ImagesPath, m_customers->value(row, QStringLiteral("Imgpath")).toString());
    const QImage photo = LoadPhotoForDisplay(file, ui->imgView->size() * ui->imgView->devicePixelRatio());
    if (photo.isNull())
        ui->imgView->clear();
    else
        ui->imgView->setPixmap(QPixmap::fromImage(photo));
}

void TFrmMain::btnPhotoInClick()
{
    const qint64 customer = currentCustomerNum();
    if (!customer)
        return;
    const QString source = prompt().openFileName(QStringLiteral("사진 넣기"), QString(), QString());
    if (source.isEmpty())
        return;
    RunStoreOperation([&] { ImportCustomerPhoto(Store(), state().ImagesPath, customer, source); });
    // A refused picture leaves the stored photo on show.
    RefreshCustomers(customer);
}

void TFrmMain::btnCaptureClick()
{
    const qint64 customer = currentCustomerNum();
    if (!customer)
        return;
    TFrmCapture::CapturePhoto(this, customer);
    RefreshCustomers(customer);
}

void TFrmMain::btnPhotoDelClick()
{
    const qint64 customer = currentCustomerNum();
    const int row = ui->DBGridGomast->currentIndex().row();
    if (!customer)
        return;
    const QString file =
        PhotoFile(state().ImagesPath, m_customers->value(row, QStringLiteral("Imgpath")).toString());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    if (!prompt().confirm(QStringLiteral("고객의 사진를 삭제합니다.\r\r삭제 할까요?"), Prompter::Answer::No))
        return;
    RunStoreOperation([&] { DeleteCustomerPhoto(Store(), state().ImagesPath, customer); });
    RefreshCustomers(customer);
}

void TFrmMain::SaveEditableAmount(const QString &field, QLineEdit &box)
{
    const qint64 num = currentCustomerNum();
    if (!num)
        return;
    // Only what the operator typed is written: the box shows the amount
    // rounded, and passing through it must not store the rounding.
    if (!box.isModified()) {
        ShowCustomerDetail();
        return;
    }
    box.setModified(false);
    bool ok = false;
    const double value = RemoveText(box.text().trimmed(), ",").toDouble(&ok);
    const QVariant stored = m_customers->value(m_customers->rowOfNum(num), field);
    if (!ok) {
        prompt().message(QStringLiteral("숫자를 입력하세요."), Prompter::Kind::Warning);
        ShowCustomerDetail();
        return;
    }
    if (stored.toDouble() == value) {
        ShowCustomerDetail();
        return;
    }
    RunStoreOperation([&] { ChangeCustomerTotal(Store(), num, field, stored.toDouble(), value); });
    RefreshCustomers(num);
}

void TFrmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        // Qt names the window taking over before it tells this one; none
        // means another program took the focus.
        m_leftForOwnWindow = QApplication::activeWindow() != nullptr;
        return;
    }
    // The steps run when the window is first shown and whenever the focus
    // comes back from a window of the program; coming back from another
    // program (Alt-Tab) keeps the grids as the operator left them.
    if (m_activatedOnce && !m_leftForOwnWindow)
        return;
    // An activation delivered while a long operation runs (the box that
    // started it closing) waits for the next one, after the run.
    if (LongOperationRunning())
        return;
    m_activatedOnce = true;
    m_leftForOwnWindow = false;
    FormActivate();
}

void TFrmMain::FormActivate()
{
    if (!state().LoggedIn) {
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (!isMaximized())
        showMaximized();
    RestoreGridLayouts();
    const SellerInfo seller = ReadSellerInfo();
    m_panels[5]->setText(seller.Name + QStringLiteral(" Tel:") + seller.Tel);
    m_panels[6]->setText(QStringLiteral("프로그램 버전 : ") + GetFileVersionText());
    m_panels[7]->setText(QStringLiteral(" 데이터 경로 : ") + state().DataPath);
    UpdateBanners();
    m_devices->ConfigureDevices();
    RefreshCustomers(currentCustomerNum());
    ApplyUserRights();
}

void TFrmMain::ApplyUserRights()
{
    m_panels[1]->setText(state().CurrentUserName);
    m_panels[3]->setText(state().CurrentUserLevel);
    const QString &level = state().CurrentUserLevel;
    ui->btnInsert->setEnabled(true);
    ui->btnAcc->setEnabled(true);
    ui->btnCheck->setEnabled(true);
    ui->btnDelete->setEnabled(MayUse(level, UserFunction::DeleteCustomer));
    ui->btnAnalyze->setEnabled(MayUse(level, UserFunction::Analyze));
    ui->MenuInit->setEnabled(MayUse(level, UserFunction::BasicSettings));
}

void TFrmMain::RestoreGridLayouts()
{
    m_customerList->restoreLayout();
    m_salesList->restoreLayout();
}

void TFrmMain::SaveGridLayouts()
{
    m_customerList->saveLayout();
    m_salesList->saveLayout();
}

void TFrmMain::UpdateBanners()
{
    if (state().Seller.Name != QStringLiteral("키보트라"))
        return;
    const bool room = width() >= 830;
    for (QLabel *banner : {ui->banner1, ui->banner2, ui->banner3}) {
        banner->setEnabled(room);
        banner->setVisible(room);
    }
}

void TFrmMain::BannerClick(int which)
{
    static const char *const paths[] = {"/notice/notice_List3_02.asp", "/notice/notice_List3_04.asp",
                                        "/notice/notice_List3.asp"};
    QUrl url(ReadNoticeServer());
    url.setPath(QString::fromLatin1(paths[which]));
    QDesktopServices::openUrl(url);
}

void TFrmMain::BringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TFrmMain::Log(const QString &line)
{
    if (ui->Memo->isVisible())
        ui->Memo->appendPlainText(line);
}

void TFrmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    AutoPanel1Resize();
}

void TFrmMain::AutoPanel1Resize()
{
    ui->pnBottom->setFixedHeight(qMax(80, ui->centralwidget->height() - 320));
    UpdateBanners();
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    SaveGridLayouts();
    m_devices->CloseDevices();
    if (state().LoggedIn)
        AutomaticBackupCheck(this);
    event->accept();
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == ui->Label1)
            ui->Memo->show();
        else if (watched == ui->Label3 || watched == ui->Label5)
            ui->Memo->hide();
        else if (watched == ui->banner1 || watched == ui->banner2 || watched == ui->banner3)
            BannerClick(watched == ui->banner1 ? 0 : watched == ui->banner2 ? 1 : 2);
    } else if (event->type() == QEvent::FocusIn && (watched == ui->edtOutpay || watched == ui->edtMiPay)) {
        // Amounts are edited without their thousands separators.
        auto *box = static_cast<QLineEdit *>(watched);
        box->setText(RemoveText(box->text(), ","));
    } else if (event->type() == QEvent::KeyPress && (watched == ui->DBGridGomast || watched == ui->DBGridSales)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter || (!text.isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)) {
            if (enter)
                DBGridGomastKeyPress(QLatin1Char('\r'));
            else
                for (QChar c : text)
                    DBGridGomastKeyPress(c);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFrmMain::DBGridGomastKeyPress(QChar c)
{
    const auto [start, count] = readerWindow();
    const CardBuffer::Result r = CardNumbers.keyPress(c, start, count);
    if (r.action == CardBuffer::Action::Lookup)
        LookupCardNumber(r.number);
    else if (r.action == CardBuffer::Action::SaleForCurrent)
        btnSalesClick();
}

void TFrmMain::LookupCardNumber(const QString &number)
{
    if (const auto num = FindCustomerByGono(Store(), number)) {
        // A customer entered at another counter is not in the list yet.
        if (!MoveToCustomer(*num))
            RefreshCustomers(*num);
        btnSalesClick();
        return;
    }
    if (prompt().confirm(QStringLiteral("등록되어 있지  않은 고객입니다.\r\r신규로 등록할 까요?..")))
        RegisterUnknownCard(number);
}

void TFrmMain::btnInsertClick()
{
    const std::optional<QString> name =
        prompt().input(QStringLiteral("신규고객등록"), QStringLiteral("성명을 입력하세요"));
    if (!name)
        return;
    if (CustomerNameExists(Store(), *name)
        && !prompt().confirm(QStringLiteral("같은 이름이 이미 있습니다.\r\r 등록하시겠습니까?")))
        return;
    AddNewCustomer(*name);
}

void TFrmMain::btnDeleteClick()
{
    const qint64 customer = currentCustomerNum();
    const bool done = RunStoreOperation([&] {
        if (ui->DBGridGomast->hasFocus()) {
            m_customerList->removeCurrent([](qint64 num) {
                if (!prompt().confirm(QStringLiteral("선택된 고객을 삭제합니다.\r\r삭제 할까요?"),
                                      Prompter::Answer::No))
                    return false;
                DeleteCustomer(Store(), num);
                return true;
            });
            CurrentCustomerChanged();
        } else if (ui->DBGridSales->hasFocus()) {
            bool removed = false;
            m_salesList->removeCurrent([&](qint64 num) {
                if (!prompt().confirm(QStringLiteral("선택한 내역을 삭제합니다.\r\r삭제 할까요?"),
                                      Prompter::Answer::No))
                    return false;
                DeleteSale(Store(), customer, num);
                return removed = true;
            });
            if (removed)
                RefreshCustomers(customer);
        }
    });
    if (!done)
        RefreshCustomers(customer);
}

void TFrmMain::MenuTelFormatRefreshClick()
{
    const std::optional<QString> area =
        prompt().input(QStringLiteral("지역번호 확인"), QStringLiteral("지역번호를 입력하세요"), QString());
    if (!area)
        return;
    const qint64 keep = currentCustomerNum();
    pnProgressbar->setValue(0);
    pnProgressbar->show();
    pnCancel->show();
    const LongOperation cleanUp{true,
                                [&](const ProgressReport &report) { CleanPhoneNumbers(Store(), *area, report); }};
    const LongRunResult result = RunLongOperation(cleanUp, *pnProgressbar, pnCancel);
    pnCancel->hide();
    pnProgressbar->hide();
    if (result != LongRunResult::Done)
        return;
    RefreshCustomers(keep);
    prompt().message(QStringLiteral("완료하였습니다."), Prompter::Kind::Information, QString());
}

void TFrmMain::MenuHelpClick()
{
    const QString help = ProgramFile(QStringLiteral("Kivotra.chm"));
    if (!QFile::exists(help)) {
        prompt().message(QStringLiteral("도움말 파일이 없습니다."));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void TFrmMain::MenuUpdateClick()
{
    const UtilityLaunch launch = StartUtility();
    switch (launch.result) {
    case UtilityStart::Started:
        // The utility replaces the program: no automatic backup on the way out.
        state().LoggedIn = false;
        close();
        return;
    case UtilityStart::Missing:
        prompt().message(QStringLiteral("유틸리티가 없습니다.\r\r유틸리티를 다운로드 합니다."));
        MenuUtilDownClick();
        return;
    case UtilityStart::Refused:
    case UtilityStart::Failed:
        // The shop keeps working: the operator stays logged in and is told why.
        prompt().message(launch.message, Prompter::Kind::Error);
        return;
    }
}

void TFrmMain::MenuUtilDownClick()
{
    TFrmDownload window(UtilityDownloadRequest(), this);
    showModal(window);
}

void TFrmMain::MenuSmsClick()
{
    const int row = ui->DBGridGomast->currentIndex().row();
    if (row < 0)
        ShowSingleSms(this, {}, {});
    else
        ShowSingleSms(this, m_customers->value(row, QStringLiteral("gName")).toString(),
                      m_customers->value(row, QStringLiteral("HP")).toString());
}

void TFrmMain::MenuFindCidTelClick()
{
    if (LastCallerNumber.isEmpty()) // the last call matched nobody
        return;
    if (const auto num = FindCustomerByGono(Store(), LastCallerNumber))
        MoveToCustomer(*num);
}

void TFrmMain::ABOUT1Click()
{
    showWindowOver<TFrmAbout>(this);
}

void TFrmMain::btnAccClick()
{
    TFrmAccount window(this);
    showModal(window);
}

void TFrmMain::btnCheckClick()
{
    TFrmCheck window(this);
    showModal(window);
}

void TFrmMain::btnAnalyzeClick()
{
    if (!MayUse(state().CurrentUserLevel, UserFunction::Analyze))
        return;
    TFrmAnalyze window(this);
    showModal(window);
}

void TFrmMain::btnSalesClick()
{
    if (m_customers->rowCount() == 0)
        return;
    const qint64 customer = currentCustomerNum();
    ShowAnniversaryGreeting(Store(), customer, this);
    const std::optional<SaleResult> sale = TFrmSales::Sell(this, customer, Clock::today());
    // The level question may have renumbered the customer.
    RefreshCustomers(customer);
    m_devices->SaleFollowUp(sale);
}

bool TFrmMain::IsActiveForm() const
{
    // A long operation holds the store in its transaction: devices open no
    // window over it.
    if (LongOperationRunning())
        return false;
    // While the operator works in another program the main window still
    // counts as the current one, so that a swipe brings the program to the front.
    return NoWindowOver(objectName());
}

void TFrmMain::UnknownCard(const QString &number)
{
    if (prompt().confirm(QStringLiteral("미등록 고객입니다.\r\r신규로 등록 할까요?..")))
        RegisterUnknownCard(number);
}

void TFrmMain::ShowMessage(const QString &text, Prompter::Kind kind)
{
    prompt().message(text, kind);
}

void TFrmMain::SellToCardCustomer(qint64 customerNum)
{
    if (!MoveToCustomer(customerNum))
        RefreshCustomers(customerNum);
    if (ui->btnSales->isEnabled())
        btnSalesClick();
}

void TFrmMain::EnableFindCidTel()
{
    ui->MenuFindCidTel->setEnabled(true);
}

void TFrmMain::EnableTerminalButtons(bool enabled)
{
    ui->btnRead->setEnabled(enabled);
    ui->btninit->setEnabled(enabled);
}

void TFrmMain::MenuLogOffClick()
{
    showWindowOver<TFrmLogIn>(this);
    // A cancelled login leaves LoggedIn cleared: the window closes when it is next active.
    ApplyUserRights();
}

void TFrmMain::MenuEventdayClick()
{
    showWindowOver<TFrmBirthDayCalcu>(this);
}

void TFrmMain::AddNewCustomer(const QString &name)
{
    const std::optional<QString> gono =
        RunStoreOperation([&] { return NextCustomerNumber(Store(), readerWindow().second); });
    if (!gono)
        return;
    OpenCustomerForm(
        TFrmGoInput::EditCustomer(this, NewCustomerValues(*gono, name, Clock::today()), TakenNumber::TakeNext));
}

void TFrmMain::RegisterUnknownCard(const QString &number)
{
    if (LongOperationRunning())
        return;
    OpenCustomerForm(TFrmGoInput::EditCustomer(this, NewCustomerValues(number, QString(), Clock::today())));
}

void TFrmMain::btnEditClick()
{
    if (!ui->DBGridGomast->hasFocus() || !currentCustomerNum())
        return;
    OpenCustomerForm(TFrmGoInput::EditCustomer(this, currentCustomerNum()));
}

void TFrmMain::OpenCustomerForm(std::optional<qint64> stored)
{
    // The form may have renumbered the customer: its place in the list moves.
    RefreshCustomers(stored ? *stored : currentCustomerNum());
}

void TFrmMain::btnFindClick()
{
    if (const std::optional<qint64> found = TFrmGoFind::FindCustomer(this))
        RefreshCustomers(*found);
    CardNumbers.clear();
}

} // namespace kivotra
