/*
 * Edits the name and kind of an account in a private copy of the draft. The copy changes only when
 * the confirm button finds a name, so the caller should read account() after an accepted dialog;
 * Num and code come back as given.
 */
#include "cashbook/uGaejungInput.h"

#include "foundation/Prompter.h"
#include "widgets/WidgetEntryForm.h"

#include <QComboBox>
#include <QLineEdit>

namespace kivotra {

TFrmGaejungInput::TFrmGaejungInput(const Account &draft, QWidget *parent) : QDialog(parent), m_account(draft)
{
    setObjectName(QStringLiteral("FrmGaejungInput"));
    setWindowTitle(QStringLiteral("계정 [등록/수정]"));
    auto *form = new EntryForm(*this);
    edtCode = form->addFixed(QStringLiteral("계정코드"), "edtCode", draft.GaejungCode);
    edtName = form->addBox(QStringLiteral("계정내용"), "edtName", draft.GaejungName, QStringLiteral("Gaejung"),
                           QStringLiteral("GaejungName"));
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->addItems({IncomeKind, ExpenseKind});
    // The index follows the order of addItems: 0 is income, 1 is expense. A draft whose kind is
    // neither is shown as income.
    cbKind->setCurrentIndex(draft.InorOut == ExpenseKind ? 1 : 0);
    form->addRow(QStringLiteral("계정구분"), cbKind);
    form->finish({edtName, cbKind}, [this] { btnOkClick(); });
    edtName->setFocus();
}

void TFrmGaejungInput::btnOkClick()
{
    if (edtName->text().trimmed().isEmpty()) {
        prompt().message(QStringLiteral("계정내용을 입력하세요."), Prompter::Kind::Warning);
        edtName->setFocus();
        return;
    }
    // The name is stored without the outer spaces, and one made of spaces alone was refused above.
    m_account.GaejungName = edtName->text().trimmed();
    m_account.InorOut = cbKind->currentText();
    accept();
}

} // namespace kivotra
