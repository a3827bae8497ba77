#include "sms/WidgetSms.h"

#include "foundation/Prompter.h"
#include "sms/SmsLibrary.h"
#include "sms/SmsLibraryDownload.h"
#include "sms/SmsSettings.h"
#include "sms/SmsText.h"
#include "sms/uDlldownload.h"
#include "widgets/WidgetModal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kivotra {

namespace {

// Loads the library unless a signature kept beside it refuses it; a file
// that is there but cannot be used is reported.
bool loadChecked(const QString &path)
{
    SmsLibrary &library = SmsLibrary::instance();
    const QString refusal = SmsLibraryRefusal(path);
    // The short circuit keeps a refused file from being loaded at all.
    if (refusal.isEmpty() && library.load(path))
        return true;
    // A missing file stays silent here, because LoadSmsLibrary goes on to the download. A refusal
    // is shown in preference to library.error(), since load was then not called for this file.
    if (QFileInfo::exists(path))
        prompt().message(QStringLiteral("문자 발송 라이브러리를 쓸 수 없습니다.\r\r%1")
                             .arg(refusal.isEmpty() ? library.error() : refusal),
                         Prompter::Kind::Error);
    return false;
}

} // namespace

bool LoadSmsLibrary(QWidget *owner)
{
    const QString path = ReadSmsLibraryPath();
    if (loadChecked(path))
        return true;
    // Not there or not usable: the maker's server may have it. A download
    // that fails or is refused leaves whatever was there untouched.
    TFrmDllDownLoad download(path, owner);
    if (showModal(download) != QDialog::Accepted || !download.saved())
        return false;
    // The downloaded file passes the same check, and a failure now is final.
    return loadChecked(path);
}

void FreeSmsLibrary()
{
    SmsLibrary::instance().unload();
}

void ShowSmsLibraryState(QLabel &panel, bool loaded)
{
    panel.setText(loaded ? QStringLiteral("DLL OK") : QStringLiteral("DLL 실패"));
}

void WatchSmsMessage(QPlainTextEdit &message, QLabel &length)
{
    // Both widgets are captured by reference; with the box as sender and the label as context,
    // destroying either one ends the connection.
    QObject::connect(&message, &QPlainTextEdit::textChanged, &length, [&message, &length] {
        const QString text = message.toPlainText();
        const TypedSmsText typed = CheckTypedSmsText(text);
        if (typed.Text != text) {
            // Without the blocker setPlainText would emit textChanged and re-enter this handler.
            // It also puts the cursor at the start, hence the move to the end.
            const QSignalBlocker quiet(&message);
            message.setPlainText(typed.Text);
            message.moveCursor(QTextCursor::End);
        }
        length.setText(SmsLengthText(typed.Text));
        // Box and counter are corrected before the message appears. If characters were refused and
        // the text was also cut, only the refusal is reported.
        if (!typed.Refused.isEmpty())
            prompt().message(QStringLiteral("문자 메세지로 보낼 수 없는 글자입니다 : %1").arg(typed.Refused));
        else if (typed.Cut)
            prompt().message(QStringLiteral("더 이상 입력 할 수 없습니다."));
    });
}

void PaintSmsAccount(const QList<QLineEdit *> &figures, QLabel &metering, int unitPrice)
{
    for (QLineEdit *box : figures) {
        QPalette p = box->palette();
        p.setColor(QPalette::Text, QColor(255, 0, 128));
        box->setPalette(p);
    }
    metering.setText(unitPrice > 0 ? QString() : QStringLiteral("요금 계량 없음"));
}

// Keeps a reference, so the flag must outlive the scope. Use one scope per flag at a time: an
// inner one would clear it while the outer call still runs.
SmsCallScope::SmsCallScope(bool &busy) : m_busy(busy)
{
    m_busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

SmsCallScope::~SmsCallScope()
{
    // Qt stacks override cursors, so each one set needs one restore; the destructor does this on
    // early returns and exceptions too.
    QApplication::restoreOverrideCursor();
    m_busy = false;
}

// Escape calls reject() without a close event, so the check in closeEvent alone would not hold the
// window open.
void TSmsDialog::reject()
{
    if (!m_running)
        QDialog::reject();
}

void TSmsDialog::closeEvent(QCloseEvent *event)
{
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// True means the caller should stop; an ID of blanks counts as missing.
bool TSmsDialog::NeedUserId(QLineEdit &id, bool focus)
{
    if (!id.text().trimmed().isEmpty())
        return false;
    prompt().message(QStringLiteral("아이디를 입력하세요"));
    if (focus)
        id.setFocus();
    return true;
}

void TSmsDialog::OpenAccountPage(QLineEdit &id, const QString &path)
{
    if (!NeedUserId(id, false))
        QDesktopServices::openUrl(SmsProviderPage(path, id.text().trimmed()));
}

} // namespace kivotra
