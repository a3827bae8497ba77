#include "widgets/PhoneDbEdit.h"

#include "widgets/PhoneInput.h"

#include <QKeyEvent>
#include <QValidator>

namespace kivotra {

namespace {
// The line edit runs this on every change, setText included, before it
// announces the change; so textChanged carries the dashed text once, instead
// of the raw text arriving after a rewrite made by a change handler.
class PhoneDashes final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override
    {
        input = FormatPhoneInput(input);
        pos = int(input.size());
        return Acceptable;
    }
};
} // namespace

TPhoneDBEdit::TPhoneDBEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new PhoneDashes(this));
}

void TPhoneDBEdit::keyPressEvent(QKeyEvent *event)
{
    // Shortcuts such as Ctrl+V are editing commands, whatever text they carry.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    const QString typed = event->text();
    if (!shortcut && typed.size() == 1 && PhoneKeyRefused(typed[0])) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace kivotra
