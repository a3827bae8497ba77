/*
 * Lists the account codes and connects the list's buttons to the store. Adding and editing share
 * one pattern: an Account draft is prepared, TFrmGaejungInput edits a copy of it, and the result
 * is saved and the grid refreshed on that Num.
 */
#include "cashbook/uGaejung.h"

#include "cashbook/Accounts.h"
#include "cashbook/uGaejungInput.h"
#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

namespace kivotra {

TFrmGaejung::TFrmGaejung(QWidget *parent)
    : RecordListDialog(QStringLiteral("Gaejung"), {QStringLiteral("GaejungCode"), QStringLiteral("Num")}, {}, {},
                       parent)
{
    setObjectName(QStringLiteral("FrmGaejung"));
    setWindowTitle(QStringLiteral("계정"));
    resize(420, 460);
}

void TFrmGaejung::btnInsertClick()
{
    const auto code = RunStoreOperation([] { return NextAccountCode(Store()); });
    if (!code)
        return;
    // Num 0 marks an account that is not stored yet; the code is only a proposal until the draft
    // is saved.
    Account draft{0, *code, {}, IncomeKind};
    TFrmGaejungInput input(draft, this);
    if (showModal(input) != QDialog::Accepted)
        return;
    draft = input.account();
    if (!RunStoreOperation([&draft] { SaveAccount(Store(), draft); }))
        return;
    grid().refresh(draft.Num);
    // The input dialog changes only the name and the kind, so a code that differs here was changed
    // by SaveAccount, and the operator is told which one was stored.
    if (draft.GaejungCode != *code)
        prompt().message(AccountCodeMovedMessage(*code, draft.GaejungCode));
}

void TFrmGaejung::btnEditClick()
{
    const qint64 num = grid().currentNum();
    Account draft;
    // Num 0 means no current row. A failed operation and an account that was not found both become
    // false and end the edit.
    if (num == 0 || !RunStoreOperation([&] { return LoadAccount(Store(), num, draft); }).value_or(false))
        return;
    TFrmGaejungInput input(draft, this);
    if (showModal(input) != QDialog::Accepted)
        return;
    draft = input.account();
    RunStoreOperation([&draft] { SaveAccount(Store(), draft); });
    grid().refresh(num);
}

void TFrmGaejung::btnDeleteClick()
{
    grid().removeCurrent([](qint64 num) {
        if (!prompt().confirm(QStringLiteral("계정코드를 삭제하시겠습니까?")))
            return false;
        return RunStoreOperation([num] { DeleteAccount(Store(), num); });
    });
}

} // namespace kivotra
