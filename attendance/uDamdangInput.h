#pragma once

#include "attendance/Staff.h"

#include <QDialog>

class QLineEdit;

namespace kivotra {

// "사원  [등록 /수정]": one staff member's register fields. It edits a draft;
// the caller stores it when the dialog closes with "확인".
class TFrmDamdangInput : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDamdangInput(const StaffMember &draft, QWidget *parent = nullptr);

    const StaffMember &member() const { return m_member; }

    QLineEdit *edtCode;
    QLineEdit *edtName;
    QLineEdit *edtTel;
    QLineEdit *edtHp;
    QLineEdit *edtAddr1;
    QLineEdit *edtAddr2;

private:
    void btnOkClick();

    StaffMember m_member;
};

} // namespace kivotra
