#include "customers/uGonoEdit.h"
#include "ui_uGonoEdit.h"

#include "customers/CustomerRecords.h"
#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "store/uDm.h"
#include "widgets/WidgetFieldSize.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QKeyEvent>

namespace kivotra {

std::optional<QString> TFrmGonoEdit::Renumber(QWidget *parent, const QString &gono)
{
    TFrmGonoEdit dialog(gono, parent);
    showModal(dialog);
    return dialog.newNumber();
}

TFrmGonoEdit::TFrmGonoEdit(const QString &gono, QWidget *parent)
    : QDialog(parent), ui(new Ui::TFrmGonoEdit), m_gono(gono)
{
    ui->setupUi(this);
    ui->Edit2->installEventFilter(this);
    LimitToFields(QStringLiteral("Gomast"),
                  {{ui->Edit1, QStringLiteral("Gono")}, {ui->Edit2, QStringLiteral("Gono")}});
    // The first button applies the number, the second closes without a change.
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TFrmGonoEdit::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &TFrmGonoEdit::BitBtn2Click);
}

TFrmGonoEdit::~TFrmGonoEdit()
{
    delete ui;
}

void TFrmGonoEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrmGonoEdit::FormShow()
{
    ui->Edit1->setText(m_gono);
    ui->Edit2->setFocus();
}

void TFrmGonoEdit::BitBtn1Click()
{
    const QString oldNumber = ui->Edit1->text();
    // Two results are nested here. The outer optional is empty when the store operation failed,
    // the inner one when the number already belongs to a customer.
    const std::optional<std::optional<QString>> renumbered =
        RunStoreOperation([&] { return RenumberCustomer(Store(), oldNumber, ui->Edit2->text()); });
    if (!renumbered)
        return;
    const std::optional<QString> &newNumber = *renumbered;
    if (!newNumber) {
        prompt().message(QStringLiteral("이미 있는 번호입니다.\r\r다른 번호를 입력하세요"),
                         Prompter::Kind::Warning);
        ui->Edit2->setFocus();
        return;
    }
    // The number returned by the store operation is kept, not the text of the box. It is set
    // before accept so that Renumber finds it.
    m_newNumber = *newNumber;
    // The history on show follows the customer to the new number.
    if (TDm *dm = TDm::instance())
        dm->ShowSalesOf(*newNumber);
    accept();
}

void TFrmGonoEdit::BitBtn2Click()
{
    reject();
}

bool TFrmGonoEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Edit2KeyPress: Enter moves on to "적용".
    if (watched == ui->Edit2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is consumed here; passed on, it would press the dialog's default button at
            // once.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kivotra
