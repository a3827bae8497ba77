#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kivotra {

// Loads the provider's library for an SMS window, from the path the settings
// name (surem.so beside the program by default). A file that is there but
// cannot be bound is reported; a missing or unusable one is offered for
// download from the maker's server (TFrmDllDownLoad). True when it is loaded.
bool LoadSmsLibrary(QWidget *owner);
// Releases it; the entry points are cleared, so nothing can call into it.
void FreeSmsLibrary();

// "DLL OK" or "DLL 실패" in the window's library panel.
void ShowSmsLibraryState(QLabel &panel, bool loaded);

// The message box of an SMS window: characters that cannot be sent are
// taken out with a message, the text is kept within 90 bytes, and the
// counter shows "n/90".
void WatchSmsMessage(QPlainTextEdit &message, QLabel &length);

// Account figures drawn in the account colour; a unit price of 0 (a provider
// that does not meter) is said so in the metering label.
void PaintSmsAccount(const QList<QLineEdit *> &figures, QLabel &metering, int unitPrice);

// A library call from a window: the window is marked busy (it will not close
// or start another call) and the hourglass shows, for as long as it lives.
class SmsCallScope {
public:
    explicit SmsCallScope(bool &busy);
    ~SmsCallScope();
    SmsCallScope(const SmsCallScope &) = delete;
    SmsCallScope &operator=(const SmsCallScope &) = delete;

private:
    bool &m_busy;
};

// What both SMS windows share: they do not close while a library call is
// out, and their account pages need the account ID.
class TSmsDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Shows "아이디를 입력하세요" for an empty ID (and focuses it when asked);
    // true when the ID is missing.
    bool NeedUserId(QLineEdit &id, bool focus);
    // One of the provider's pages for the account, in the browser.
    void OpenAccountPage(QLineEdit &id, const QString &path);

    bool m_running = false; // a library call is out
};

} // namespace kivotra
