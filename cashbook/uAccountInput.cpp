/*
 * Enters new cash-book entries, one or several in a row. Both saving buttons go through post(),
 * which reads the boxes, checks them and adds the entry; they differ only in what follows a
 * success, clearing the boxes for the next entry or closing the dialog. When post() returns false
 * the boxes keep their contents. An event filter on the amount boxes and the buttons adds F8 and
 * Escape to the keys handled by EntryKeys.
 */
#include "cashbook/uAccountInput.h"

#include "cashbook/WidgetAccountEntry.h"
#include "foundation/Clock.h"
#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "text/DateText.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetStoreOperation.h"
#include "widgets/uNumFloatEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivotra {

TFrmAccountInPut::TFrmAccountInPut(QWidget *parent) : QDialog(parent), m_boxes(new TAccountEntryBoxes(true, this))
{
    setObjectName(QStringLiteral("FrmAccountInPut"));
    setWindowTitle(QStringLiteral("출납"));
    resize(640, 320);
    btnContinue = new QPushButton(QStringLiteral("계속F8"), this);
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    btnSave = new QPushButton(QStringLiteral("저장F9"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnCancel = new QPushButton(QStringLiteral("취 소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnContinue, btnSave, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_boxes, 1);
    layout->addLayout(buttons);

    // The casts give the list one element type, as the amount boxes and the buttons are different
    // classes.
    for (QWidget *w :
         {static_cast<QWidget *>(m_boxes->edtInpay), static_cast<QWidget *>(m_boxes->edtOutpay),
          static_cast<QWidget *>(btnContinue), static_cast<QWidget *>(btnSave), static_cast<QWidget *>(btnCancel)})
        w->installEventFilter(this);
    // The boxes move the cursor themselves; from any of them F9 saves, and
    // Enter on a focused button presses it.
    new EntryKeys(this, EntryKeys::EnterOnly, {}, {[this] { btnSaveClick(); }, {}});
    connect(m_boxes, &TAccountEntryBoxes::amountDone, this, [this] { FocusByKey(btnContinue); });
    connect(btnContinue, &QPushButton::clicked, this, &TFrmAccountInPut::btnContinueClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmAccountInPut::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_boxes->edtGDate->setText(FormatIsoDate(Clock::today()));
    m_boxes->edtCode->setFocus();
}

// Returns true only when the entry was added. A bad date or a missing account puts the cursor back
// in the box to correct, and the date is checked first, so with both wrong only the date is
// reported.
bool TFrmAccountInPut::post()
{
    // Saved from the code box, what it holds is taken as leaving it would.
    m_boxes->takeTypedAccount();
    const CashEntry e = m_boxes->entry();
    if (!IsDateText(e.GDate)) {
        prompt().message(BadEntryDateMessage, Prompter::Kind::Warning);
        FocusByKey(m_boxes->edtGDate->lineEdit());
        return false;
    }
    if (e.GaejungCode.isEmpty()) {
        prompt().message(QStringLiteral("계정을 선택하세요."), Prompter::Kind::Warning);
        FocusByKey(m_boxes->edtCode);
        return false;
    }
    if (!RunStoreOperation([&e] { AddEntry(Store(), e); }))
        return false;
    // Counted only after the store accepted the entry. Two entries stored with F8 and then a
    // cancel give a rejected dialog with storedCount() 2, so the dialog's result alone does not
    // tell whether the book changed.
    ++m_stored;
    return true;
}

void TFrmAccountInPut::btnContinueClick()
{
    if (post())
        m_boxes->clearForNext();
}

void TFrmAccountInPut::btnSaveClick()
{
    if (post())
        accept();
}

bool TFrmAccountInPut::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F8) {
            btnContinueClick();
            return true;
        }
        // Escape closes from a focused button only; in an amount box the key goes on to the box
        // itself. Returning true keeps a handled key from being processed a second time.
        if (key == Qt::Key_Escape && qobject_cast<QPushButton *>(watched)) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kivotra
