#pragma once

#include "cashbook/Accounts.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace kivotra {

// "계정 [등록/수정]": one account's name and kind. It edits a draft; the
// caller stores it when the dialog closes with "확인".
class TFrmGaejungInput : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGaejungInput(const Account &draft, QWidget *parent = nullptr);

    const Account &account() const { return m_account; }

private:
    void btnOkClick();

    Account m_account;
    QLineEdit *edtCode;
    QLineEdit *edtName;
    QComboBox *cbKind;
};

} // namespace kivotra
