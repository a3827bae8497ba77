/*
 * Edits a private copy of a product draft and gives it back through product(). The price is shown
 * with thousands separators, turned into plain digits when its field gets the focus, and parsed on
 * OK. The copy changes only after the price has passed, so a refused or cancelled entry leaves it
 * as it was given.
 */
#include "sales/uSangPumInput.h"
#include "ui_uSangPumInput.h"

#include "foundation/Prompter.h"
#include "text/NumberFormat.h"
#include "text/TextHelpers.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetFieldSize.h"

#include <QKeyEvent>

namespace kivotra {

TFrmSangpumInput::TFrmSangpumInput(const Product &draft, QWidget *parent)
    : QDialog(parent), ui(new Ui::TFrmSangpumInput), m_product(draft)
{
    ui->setupUi(this);
    // Names are typed in Hangul, prices in Latin digits.
    ui->edtPay->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhFormattedNumbersOnly);
    LimitToField(*ui->edtSangPum, QStringLiteral("Sangpum"), QStringLiteral("SangPum"));
    ui->edtSangPum->setText(draft.SangPum);
    // A product without a price shows an empty field, which is not the same as a price of 0.
    if (draft.Pay)
        ui->edtPay->setText(FormatNumber(*draft.Pay, QStringLiteral(",0")));
    for (QWidget *w : {static_cast<QWidget *>(ui->edtSangPum), static_cast<QWidget *>(ui->edtPay)})
        w->installEventFilter(this);
    new EntryKeys(this, EntryKeys::EnterAndArrows, {ui->edtSangPum, ui->edtPay},
                  {[this] { btnOkClick(); }, [this] { reject(); }});
    connect(ui->btnOk, &QPushButton::clicked, this, &TFrmSangpumInput::btnOkClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->edtSangPum->setFocus();
}

TFrmSangpumInput::~TFrmSangpumInput()
{
    delete ui;
}

void TFrmSangpumInput::edtPayEnter()
{
    // A price shown with separators is edited as plain digits.
    ui->edtPay->setText(RemoveText(ui->edtPay->text(), QStringLiteral(",")));
}

void TFrmSangpumInput::btnOkClick()
{
    // Separators may still be present if the field was never entered: "1,200" is read as 1200, and
    // an empty field as no price.
    const QString price = RemoveText(ui->edtPay->text(), QStringLiteral(",")).trimmed();
    std::optional<double> pay;
    if (!price.isEmpty()) {
        bool ok = false;
        pay = price.toDouble(&ok);
        // Text such as "12a" stops here, before m_product is touched.
        if (!ok) {
            prompt().message(PriceNotANumberMessage, Prompter::Kind::Error);
            ui->edtPay->setFocus();
            return;
        }
    }
    m_product.SangPum = ui->edtSangPum->text();
    m_product.Pay = pay;
    accept();
}

bool TFrmSangpumInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->edtPay && event->type() == QEvent::FocusIn)
        edtPayEnter();
    // The focus event goes on to the field, which still needs it for its cursor.
    return QDialog::eventFilter(watched, event);
}

} // namespace kivotra
