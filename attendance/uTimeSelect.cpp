/*
 * Records a check-in or check-out at a date and time typed by hand. The window holds only the
 * staff member's Num; btnApplyClick turns both fields into a moment, loads the member and lets
 * aKey choose between CheckIn and CheckOut.
 */
#include "attendance/uTimeSelect.h"

#include "attendance/Attendance.h"
#include "attendance/Staff.h"
#include "foundation/Clock.h"
#include "foundation/OperationError.h"
#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "text/DateText.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetStoreOperation.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace kivotra {

TFrmTimeSelect::TFrmTimeSelect(qint64 staffNum, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), edtDate(new TDateBox(this)),
      edtTime(new QLineEdit(this)), m_staffNum(staffNum)
{
    setObjectName(QStringLiteral("FrmTimeSelect"));
    setWindowTitle(QStringLiteral("시간 선택"));
    edtDate->setObjectName(QStringLiteral("edtDate"));
    edtDate->setText(FormatIsoDate(Clock::today()));
    edtTime->setObjectName(QStringLiteral("edtTime"));
    // The mask wants four digits but checks no range, so 29:75 fits it too.
    edtTime->setInputMask(QStringLiteral("99:99;_"));
    edtTime->setText(QStringLiteral("00:00"));
    auto *apply = new QPushButton(QStringLiteral("적용"), this);
    apply->setObjectName(QStringLiteral("btnApply"));
    // Enter in the time already applies through returnPressed; as an auto-default button this one
    // would answer the same key and apply a second time.
    apply->setAutoDefault(false);

    auto *form = new QFormLayout(this);
    form->addRow(new QLabel(QStringLiteral("날짜와 시간을 입력하세요."), this));
    form->addRow(QStringLiteral("연월일"), edtDate);
    form->addRow(QStringLiteral("시간"), edtTime);
    form->addRow(apply);

    // Enter in the date moves to the time; Enter in the time applies.
    new EntryKeys(this, EntryKeys::EnterOnly, {edtDate->lineEdit()});
    // With a mask, returnPressed comes only once each place is filled, so Enter on a half-typed
    // time does nothing.
    connect(edtTime, &QLineEdit::returnPressed, this, &TFrmTimeSelect::btnApplyClick);
    new QShortcut(
        QKeySequence(Qt::Key_Up), edtTime, [this] { focusPreviousChild(); }, Qt::WidgetShortcut);
    new QShortcut(
        QKeySequence(Qt::Key_Down), edtTime, [this] { focusNextChild(); }, Qt::WidgetShortcut);
    connect(apply, &QPushButton::clicked, this, &TFrmTimeSelect::btnApplyClick);
    edtDate->lineEdit()->setFocus();
}

void TFrmTimeSelect::btnApplyClick()
{
    // An exception in here makes done false, and the window stays open with its entries. Loading
    // the member at the press lets the choice follow the state in the store now. An unknown
    // check-in time only brings a warning and still closes the window.
    const bool done = RunStoreOperation([this] {
        const QDateTime moment = ManualMoment(edtDate->text(), edtTime->text());
        StaffMember member;
        if (!LoadStaff(Store(), m_staffNum, member))
            throw InputRefused(StaffGoneMessage);
        if (!IsCheckedIn(member.aKey))
            CheckIn(Store(), m_staffNum, moment);
        else if (CheckOut(Store(), m_staffNum, moment) == CheckOutResult::InTimeUnknown)
            prompt().message(InTimeUnknownMessage, Prompter::Kind::Warning);
    });
    if (done)
        accept();
}

} // namespace kivotra
