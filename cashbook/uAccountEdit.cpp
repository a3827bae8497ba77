/*
 * Changes one stored cash-book entry through a set of entry boxes. The constructor keeps the
 * entry's Num aside and fills the boxes; saving reads them into a new CashEntry, puts the Num back
 * and passes it to UpdateEntry. The dialog is accepted only when that store operation reports
 * success, so a refused date or a failed write leaves the typed values on screen.
 */
#include "cashbook/uAccountEdit.h"

#include "cashbook/WidgetAccountEntry.h"
#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "text/DateText.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetStoreOperation.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivotra {

TFrmAccountEdit::TFrmAccountEdit(const CashEntry &entry, QWidget *parent)
    : QDialog(parent), m_num(entry.Num), m_boxes(new TAccountEntryBoxes(false, this))
{
    setObjectName(QStringLiteral("FrmAccountEdit"));
    setWindowTitle(QStringLiteral("출납 수정"));
    resize(640, 320);
    auto *save = new QPushButton(QStringLiteral("저장"), this);
    save->setObjectName(QStringLiteral("btnSave"));
    auto *cancel = new QPushButton(QStringLiteral("취 소"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {save, cancel}) {
        // With autoDefault on, a dialog lets Enter in a line edit press a button, which would save
        // or cancel while the cursor is still moving through the boxes.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_boxes, 1);
    layout->addLayout(buttons);
    // As in the entry dialog: the boxes move the cursor themselves, F9 saves
    // from any of them, and Enter on a focused button presses it.
    new EntryKeys(this, EntryKeys::EnterOnly, {}, {[this] { btnSaveClick(); }, {}});
    connect(m_boxes, &TAccountEntryBoxes::amountDone, this, [save] { FocusByKey(save); });
    connect(save, &QPushButton::clicked, this, &TFrmAccountEdit::btnSaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_boxes->setEntry(entry);
    m_boxes->edtCode->setFocus();
}

void TFrmAccountEdit::btnSaveClick()
{
    CashEntry e = m_boxes->entry();
    // The Num is taken from the entry the dialog was opened with, whatever the boxes return in
    // that field.
    e.Num = m_num;
    if (!IsDateText(e.GDate)) {
        prompt().message(BadEntryDateMessage, Prompter::Kind::Warning);
        m_boxes->edtGDate->lineEdit()->setFocus();
        return;
    }
    if (RunStoreOperation([&e] { UpdateEntry(Store(), e); })) // an entry deleted meanwhile is skipped
        accept();
}

} // namespace kivotra
