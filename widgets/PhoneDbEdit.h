#pragma once

#include <QLineEdit>

namespace kivotra {

// The phone-number box of the customer form. The form loads its text from the
// record and saves it back; the box refuses punctuation and letters, and
// whatever changes its text (typing, pasting, loading) leaves the dashes where
// FormatPhoneInput puts them and the caret at the end.
class TPhoneDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TPhoneDBEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace kivotra
