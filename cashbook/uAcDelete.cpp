/*
 * Asks for a period, confirms it and has DeletePeriod replace its entries. The boxes start with
 * the dates the opener passes in. The dialog does not refresh any list, so the opener has to
 * reload after it closes.
 */
#include "cashbook/uAcDelete.h"

#include "cashbook/CashBook.h"
#include "foundation/Prompter.h"
#include "store/CreateDB.h"
#include "text/DateText.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetStoreOperation.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivotra {

TFrmAcDelete::TFrmAcDelete(const QString &from, const QString &to, QWidget *parent)
    : QDialog(parent), edtFrom(new TDateBox(this)), edtTo(new TDateBox(this))
{
    setObjectName(QStringLiteral("FrmAcDelete"));
    setWindowTitle(QStringLiteral("기간 자료 삭제"));
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo->setObjectName(QStringLiteral("edtTo"));
    edtFrom->setText(from);
    edtTo->setText(to);
    auto *group = new QGroupBox(QStringLiteral("기간선택"), this);
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("에서"), edtFrom);
    form->addRow(QStringLiteral("까지"), edtTo);
    auto *ok = new QPushButton(QStringLiteral("삭  제"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("취  소"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TFrmAcDelete::btnOkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmAcDelete::btnOkClick()
{
    const QString from = edtFrom->text(), to = edtTo->text();
    // DeletePeriod makes the same check, but here it comes before the question and leaves the
    // dialog open for a correction. Comparing the texts works because the dates are written year
    // first with fixed width.
    if (!IsDateText(from) || !IsDateText(to) || from > to) {
        prompt().message(BadPeriodMessage, Prompter::Kind::Warning);
        return;
    }
    if (!prompt().confirm(QStringLiteral("선택한 기간의 자료를 삭제합니다.\r\r삭제 할까요?."))) {
        // Declining the question closes the whole dialog, not just the question.
        reject();
        return;
    }
    // The dialog closes only when the operation reports success; after a failure it stays open
    // with the dates as entered.
    if (RunStoreOperation([&] { DeletePeriod(Store(), from, to); }))
        accept();
}

} // namespace kivotra
