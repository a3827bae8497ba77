/*
 * Asks for the two bounds of a condition on one column and hands the texts, exactly as typed, to
 * the callback given at construction. Enter and the arrow keys walk from the first box to the
 * second and on to the apply button. The dialog ends as accepted only after the callback has gone
 * through; cancelling closes it without calling the callback.
 */
#include "analysis/uFillter.h"

#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetStoreOperation.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivotra {

// Only the lower bound is prefilled. Whatever the callback captures by reference must outlive the
// window.
TFrmFillter::TFrmFillter(const QString &columnTitle, const QString &start, Apply apply, QWidget *parent)
    : QDialog(parent), edtStart(new QLineEdit(start, this)), edtEnd(new QLineEdit(this)), m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("FrmFillter"));
    setWindowTitle(QStringLiteral("조건지정 [ ") + columnTitle + QStringLiteral(" ]"));
    edtStart->setObjectName(QStringLiteral("edtStart"));
    edtEnd->setObjectName(QStringLiteral("edtEnd"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("시작 조건"), edtStart);
    form->addRow(QStringLiteral("종료 조건"), edtEnd);
    auto *btnApply = new QPushButton(QStringLiteral("적용"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    auto *btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter moves between the bounds and presses the button it reaches.
    btnApply->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    new EntryKeys(this, EntryKeys::EnterAndArrows, {edtStart, edtEnd, btnApply});
    connect(btnApply, &QPushButton::clicked, this, &TFrmFillter::btnApplyClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmFillter::btnApplyClick()
{
    // The result decides about closing, so refused bounds stay in their boxes to be corrected.
    if (RunStoreOperation([&] { m_apply(edtStart->text(), edtEnd->text()); }))
        accept();
}

} // namespace kivotra
