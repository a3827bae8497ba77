/*
 * Edits a copy of one staff member and hands it back through member(). The copy changes only once
 * the name check in btnOkClick has passed, so after a cancel it still equals the draft given.
 */
#include "attendance/uDamdangInput.h"

#include "foundation/Prompter.h"
#include "widgets/WidgetEntryForm.h"

#include <QLineEdit>

namespace kivotra {

TFrmDamdangInput::TFrmDamdangInput(const StaffMember &draft, QWidget *parent) : QDialog(parent), m_member(draft)
{
    setObjectName(QStringLiteral("FrmDamdangInput"));
    setWindowTitle(QStringLiteral("사원  [등록 /수정]"));
    const QString table = QStringLiteral("Damdang1");
    auto *form = new EntryForm(*this);
    // The code is not read back from its box, so m_member keeps the draft's Code, as it keeps Num
    // and aKey.
    edtCode = form->addFixed(QStringLiteral("코  드"), "edtCode", draft.Code);
    edtName = form->addBox(QStringLiteral("성  명"), "edtName", draft.dName, table, QStringLiteral("dName"));
    edtTel = form->addBox(QStringLiteral("전화번호"), "edtTel", draft.Tel, table, QStringLiteral("Tel"));
    edtHp = form->addBox(QStringLiteral("이동전화"), "edtHp", draft.Hp, table, QStringLiteral("Hp"));
    edtAddr1 = form->addBox(QStringLiteral("주  소"), "edtAddr1", draft.Addr1, table, QStringLiteral("Addr1"));
    edtAddr2 = form->addBox(QString(), "edtAddr2", draft.Addr2, table, QStringLiteral("Addr2"));
    form->finish({edtName, edtTel, edtHp, edtAddr1, edtAddr2}, [this] { btnOkClick(); });
    edtName->setFocus();
}

void TFrmDamdangInput::btnOkClick()
{
    // Trimmed before the test, so a name of blanks counts as missing and the dialog stays open.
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
    // Comes last because the caller reads member() once the dialog has closed.
    accept();
}

} // namespace kivotra
