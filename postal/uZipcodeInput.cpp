/*
 * Edits a postal-code row as plain text in eight boxes, without touching the store. The
 * constructor fills the boxes from a map and values() reads them back into a new one, both pairing
 * box and field by position.
 */
#include "postal/uZipcodeInput.h"
#include "ui_uZipcodeInput.h"

#include "postal/PostalCodes.h"
#include "widgets/WidgetEntryKeys.h"

namespace kivotra {

TFrmZipcodeInput::TFrmZipcodeInput(const QVariantMap &values, QWidget *parent)
    : QDialog(parent), ui(new Ui::TFrmZipcodeInput)
{
    ui->setupUi(this);
    m_boxes = {ui->DBEdit1, ui->DBEdit2, ui->DBEdit3, ui->DBEdit4,
               ui->DBEdit5, ui->DBEdit6, ui->DBEdit7, ui->DBEdit8};
    // A field missing from the map gives an empty text, so an empty map opens a blank form.
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->setText(values.value(PostalCodeFields()[i]).toString());
    new EntryKeys(this, EntryKeys::EnterAndArrows, {m_boxes.begin(), m_boxes.end()},
                  {[this] { accept(); }, [this] { reject(); }});
    connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->DBEdit1->setFocus();
}

TFrmZipcodeInput::~TFrmZipcodeInput()
{
    delete ui;
}

QVariantMap TFrmZipcodeInput::values() const
{
    QVariantMap values;
    // Every field goes into the result, an emptied box as an empty string.
    for (int i = 0; i < m_boxes.size(); ++i)
        values.insert(PostalCodeFields()[i], m_boxes[i]->text());
    return values;
}

} // namespace kivotra
