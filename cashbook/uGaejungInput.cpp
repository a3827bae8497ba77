#include "cashbook/uGaejungInput.h"

#include "controls/ByteLengthValidator.h"
#include "foundation/Prompter.h"
#include "foundation/Schema.h"
#include "foundation/WidgetEntryKeys.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kivotra {

TFrmGaejungInput::TFrmGaejungInput(const Account &draft, QWidget *parent) : QDialog(parent), m_account(draft)
{
    setObjectName(QStringLiteral("FrmGaejungInput"));
    setWindowTitle(QStringLiteral("계정 [등록/수정]"));
    edtCode = new QLineEdit(draft.GaejungCode, this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setReadOnly(true);
    edtCode->setFocusPolicy(Qt::NoFocus);
    edtName = new QLineEdit(draft.GaejungName, this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setValidator(new ByteLengthValidator(
        FindTable(QStringLiteral("Gaejung"))->field(QStringLiteral("GaejungName"))->size, edtName));
    cbKind = new QComboBox(this);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->addItems({IncomeKind, ExpenseKind});
    cbKind->setCurrentIndex(draft.InorOut == ExpenseKind ? 1 : 0);
    auto *ok = new QPushButton(QStringLiteral("확인"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("계정코드"), edtCode);
    form->addRow(QStringLiteral("계정내용"), edtName);
    form->addRow(QStringLiteral("계정구분"), cbKind);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);

    new EntryKeys(this, EntryKeys::EnterAndArrows, {edtName, cbKind, ok});
    connect(ok, &QPushButton::clicked, this, &TFrmGaejungInput::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    edtName->setFocus();
}

void TFrmGaejungInput::btnOkClick()
{
    if (edtName->text().trimmed().isEmpty()) {
        prompt().message(QStringLiteral("계정내용을 입력하세요."), Prompter::Kind::Warning);
        edtName->setFocus();
        return;
    }
    m_account.GaejungName = edtName->text().trimmed();
    m_account.InorOut = cbKind->currentText();
    accept();
}

} // namespace kivotra
