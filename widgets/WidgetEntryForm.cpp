/*
 * Builds a dialog's form from the top down: each call appends a row, and finish() closes the form
 * with the buttons and the key handling. The widgets are children of the dialog, which deletes
 * them. Because finish() appends its row like the others, it has to come after the boxes.
 */
#include "widgets/WidgetEntryForm.h"

#include "store/Schema.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetFieldSize.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace kivotra {

EntryForm::EntryForm(QDialog &dialog) : QFormLayout(&dialog), m_dialog(dialog)
{}

QLineEdit *EntryForm::addFixed(const QString &label, const char *name, const QString &text)
{
    auto *box = new QLineEdit(text, &m_dialog);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    // Without a focus policy the box is passed over by Tab and by the moves of EntryKeys, which
    // look for Qt::TabFocus.
    box->setFocusPolicy(Qt::NoFocus);
    addRow(label, box);
    return box;
}

QLineEdit *EntryForm::addBox(const QString &label, const char *name, const QString &text, const QString &table,
                             const QString &field)
{
    auto *box = new QLineEdit(text, &m_dialog);
    box->setObjectName(QLatin1String(name));
    LimitToField(*box, table, field);
    const FieldDef *def = FindTable(table)->field(field);
    // Only the width is clamped, not the input limit: a field of size 4 gets room for 10 bytes,
    // one of size 200 room for 50.
    WidenToBytes(*box, std::clamp(def ? def->size : 0, 10, 50));
    addRow(label, box);
    return box;
}

void EntryForm::finish(const QList<QWidget *> &order, const std::function<void()> &ok)
{
    auto *okButton = new QPushButton(QStringLiteral("확인"), &m_dialog);
    okButton->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("취소"), &m_dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter in a box moves on and never presses a button by itself; on a
    // focused button it presses that button (EntryKeys).
    okButton->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancel);
    addRow(buttons);

    // The list says which widgets have their keys watched; the moves themselves follow the
    // dialog's focus chain. The filter belongs to the dialog and lives as long as it does.
    new EntryKeys(&m_dialog, EntryKeys::EnterAndArrows, QList<QWidget *>(order) << okButton);
    // Nothing here accepts the dialog, so closing it after a good entry is up to the callback.
    connect(okButton, &QPushButton::clicked, &m_dialog, ok);
    connect(cancel, &QPushButton::clicked, &m_dialog, &QDialog::reject);
}

} // namespace kivotra
