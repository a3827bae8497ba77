#pragma once

#include "app/MaxInstance.h"
#include "customers/CardBuffer.h"
#include "devices/DeviceHost.h"

#include <QMainWindow>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTableView;
class QToolButton;

namespace Ui {
class TFrmMain;
}

namespace kivotra {

class ListGrid;
class MainWindowDevices;
class StoreModel;

// The hub of the program: the customer list with the current customer's
// details and sales history, and the launch point of every other window.
// Its creation takes the single-instance slot; when it becomes active without
// a logged-in user it closes, which ends the program.
class TFrmMain : public QMainWindow, public DeviceHost {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    // False when another copy holds the slot: this copy is ending.
    bool instanceSlotTaken() const { return MaxInstance1->slotTaken(); }

    // The current customer (the selected row of the customer grid).
    qint64 currentCustomerNum() const;
    QString currentGono() const;
    // Makes a customer current; false when it is not in the list.
    bool MoveToCustomer(qint64 num);

    // Operations other windows and devices use.
    void btnSalesClick();
    void btnAccClick();
    void btnCheckClick();
    void btnAnalyzeClick();
    void AddNewCustomer(const QString &name);
    void ApplyUserRights();
    void RestoreGridLayouts();
    void SaveGridLayouts();
    void UpdateBanners();
    void BringToFront() override;
    // One line in the communication log panel, when it is shown.
    void Log(const QString &line) override;

    // What the serial devices ask of the main window.
    bool IsActiveForm() const override;
    CardBuffer &CardNumberBuffer() override { return CardNumbers; }
    void SellToCardCustomer(qint64 customerNum) override;
    void UnknownCard(const QString &number) override;
    void ShowMessage(const QString &text, Prompter::Kind kind) override;
    void SetCaption(const QString &title) override { setWindowTitle(title); }
    void SetLastCallerNumber(const QString &gono) override { LastCallerNumber = gono; }
    void MenuFindCidTelClick() override;
    void EnableFindCidTel() override;
    void EnableTerminalButtons(bool enabled) override;

    CardBuffer CardNumbers;   // typed or read card characters since the last lookup
    QString LastCallerNumber; // customer number of the last identified caller

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Set-up steps of the constructor.
    void SetUpToolbar();
    void SetUpStatusBar();
    void SetUpGrids();
    void SetUpDetailPanel();
    void ConnectCommands();

    void FormActivate();
    void AutoPanel1Resize();
    void CurrentCustomerChanged();
    void ShowCustomerDetail();
    void SaveEditableAmount(const QString &field, QLineEdit &box);
    // The current customer's photo in the photo frame.
    void DsimgViewDataChange();
    void btnPhotoInClick();
    void btnCaptureClick();
    void btnPhotoDelClick();
    void DBGridGomastKeyPress(QChar c);
    void LookupCardNumber(const QString &number);
    void OpenCustomerForm(std::optional<qint64> stored);
    void btnInsertClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnFindClick();
    void MenuSmsClick();
    void MenuTelFormatRefreshClick();
    void MenuEventdayClick();
    void MenuLogOffClick();
    void MenuHelpClick();
    void MenuUpdateClick();
    void MenuUtilDownClick();
    void ABOUT1Click();
    void BannerClick(int which);
    void RefreshCustomers(qint64 keepNum);
    void SelectCustomerRow(int row);
    void RegisterUnknownCard(const QString &number);

    Ui::TFrmMain *ui;
    TMaxInstance *MaxInstance1;
    MainWindowDevices *m_devices = nullptr;
    StoreModel *m_customers;
    StoreModel *m_sales;
    ListGrid *m_customerList = nullptr;
    ListGrid *m_salesList = nullptr;
    QMenu *PopupMenu;
    QProgressBar *pnProgressbar;
    QToolButton *pnCancel = nullptr; // stops the clean-up while it runs
    QList<QLabel *> m_panels;        // the eight status bar panels
    bool m_activatedOnce = false;
    bool m_leftForOwnWindow = false; // the focus last went to a window of the program
};

} // namespace kivotra
