/*
 * Connects the staff list to its edit dialog and to the store functions. Adding and editing work
 * on a StaffMember draft that reaches the store only after the dialog is accepted; the list is
 * then refreshed by the member's Num.
 */
#include "attendance/uDamdang.h"

#include "attendance/Staff.h"
#include "attendance/uDamdangInput.h"
#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

namespace kivotra {

TFrmDamdang::TFrmDamdang(QWidget *parent)
    : RecordListDialog(QStringLiteral("Damdang1"), {QStringLiteral("Num")},
                       {{}, QStringLiteral("DamdangGrid"), QStringLiteral("dName")},
                       {QStringLiteral("디자이너를  추가로 등록합니다.\n단축키 : INSERT"),
                        QStringLiteral("선택한 디자이너의 정보를 수정합니다.\n단축키 : ENTER"),
                        QStringLiteral("선택된 디자이너를 삭제합니다.\n단축키 : DELETE "),
                        QStringLiteral("화면을 닫습니다.\n단축키:ESC")},
                       parent)
{
    setObjectName(QStringLiteral("FrmDamdang"));
    setWindowTitle(QStringLiteral("사원 등록"));
    resize(640, 420);
}

void TFrmDamdang::btnInsertClick()
{
    // The code shown is a proposal and reserves nothing. If "0008" is shown and another counter
    // stores it first, SaveStaff registers "0009" and the message names both.
    const auto code = RunStoreOperation([] { return NextStaffCode(Store()); });
    if (!code)
        return;
    StaffMember draft;
    draft.Code = *code;
    TFrmDamdangInput input(draft, this);
    if (showModal(input) != QDialog::Accepted)
        return;
    draft = input.member();
    if (!RunStoreOperation([&draft] { SaveStaff(Store(), draft); }))
        return;
    // SaveStaff has set draft.Num by now, which was 0 in the dialog.
    grid().refresh(draft.Num);
    if (draft.Code != *code)
        prompt().message(StaffCodeMovedMessage(*code, draft.Code));
}

void TFrmDamdang::btnEditClick()
{
    const qint64 num = grid().currentNum();
    StaffMember draft;
    if (num == 0 || !RunStoreOperation([&] { return LoadStaff(Store(), num, draft); }).value_or(false))
        return;
    TFrmDamdangInput input(draft, this);
    if (showModal(input) != QDialog::Accepted)
        return;
    draft = input.member();
    // The draft keeps the Num it was loaded with, which makes this an update.
    RunStoreOperation([&draft] { SaveStaff(Store(), draft); });
    grid().refresh(num);
}

void TFrmDamdang::btnDeleteClick()
{
    // The result tells removeCurrent how it went: false after a refusal or a failed delete.
    grid().removeCurrent([](qint64 num) {
        if (!prompt().confirm(QStringLiteral("선택된 사원을 삭제하시겠습니까?"), Prompter::Answer::No))
            return false;
        return RunStoreOperation([num] { DeleteStaff(Store(), num); });
    });
}

} // namespace kivotra
