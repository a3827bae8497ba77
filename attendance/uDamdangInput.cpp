#include "attendance/uDamdangInput.h"

#include "controls/ByteLengthValidator.h"
#include "foundation/Prompter.h"
#include "foundation/Schema.h"
#include "foundation/WidgetEntryKeys.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kivotra {

namespace {
QLineEdit *box(QWidget *parent, const char *name, const QString &text, const QString &field)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValidator(new ByteLengthValidator(FindTable(QStringLiteral("Damdang1"))->field(field)->size, edit));
    return edit;
}
} // namespace

TFrmDamdangInput::TFrmDamdangInput(const StaffMember &draft, QWidget *parent) : QDialog(parent), m_member(draft)
{
    setObjectName(QStringLiteral("FrmDamdangInput"));
    setWindowTitle(QStringLiteral("사원  [등록 /수정]"));
    edtCode = new QLineEdit(draft.Code, this);
    edtCode->setObjectName(QStringLiteral("edtCode"));
    edtCode->setReadOnly(true);
    edtCode->setFocusPolicy(Qt::NoFocus);
    edtName = box(this, "edtName", draft.dName, QStringLiteral("dName"));
    edtTel = box(this, "edtTel", draft.Tel, QStringLiteral("Tel"));
    edtHp = box(this, "edtHp", draft.Hp, QStringLiteral("Hp"));
    edtAddr1 = box(this, "edtAddr1", draft.Addr1, QStringLiteral("Addr1"));
    edtAddr2 = box(this, "edtAddr2", draft.Addr2, QStringLiteral("Addr2"));
    auto *ok = new QPushButton(QStringLiteral("확인"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("취소"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("코  드"), edtCode);
    form->addRow(QStringLiteral("성  명"), edtName);
    form->addRow(QStringLiteral("전화번호"), edtTel);
    form->addRow(QStringLiteral("이동전화"), edtHp);
    form->addRow(QStringLiteral("주  소"), edtAddr1);
    form->addRow(QString(), edtAddr2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);

    new EntryKeys(this, EntryKeys::EnterAndArrows, {edtName, edtTel, edtHp, edtAddr1, edtAddr2});
    connect(ok, &QPushButton::clicked, this, &TFrmDamdangInput::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    edtName->setFocus();
}

void TFrmDamdangInput::btnOkClick()
{
    if (edtName->text().trimmed().isEmpty()) {
        prompt().message(QStringLiteral("성명을 입력하세요."), Prompter::Kind::Warning);
        edtName->setFocus();
        return;
    }
    m_member.dName = edtName->text().trimmed();
    m_member.Tel = edtTel->text().trimmed();
    m_member.Hp = edtHp->text().trimmed();
    m_member.Addr1 = edtAddr1->text().trimmed();
    m_member.Addr2 = edtAddr2->text().trimmed();
    accept();
}

} // namespace kivotra
