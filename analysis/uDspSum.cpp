#include "analysis/uDspSum.h"

#include "widgets/uNumFloatEdit.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivotra {

TFrmDspSum::TFrmDspSum(const QString &columnTitle, double sum, double average, QWidget *parent)
    : QDialog(parent), dspSum(new TNumFloatEdit(this)), dspAve(new TNumFloatEdit(this))
{
    setObjectName(QStringLiteral("FrmDspSum"));
    setWindowTitle(QStringLiteral("필드명[") + columnTitle + QStringLiteral("]"));
    dspSum->setObjectName(QStringLiteral("dspSum"));
    dspAve->setObjectName(QStringLiteral("dspAve"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("합계"), dspSum);
    form->addRow(QStringLiteral("평균"), dspAve);
    for (TNumFloatEdit *box : {dspSum, dspAve}) {
        box->setFormatStr(QStringLiteral("%12.0n"));
        box->setDigits(0);
        box->setReadOnly(true);
    }
    // Shown as whole won, as the grid shows them.
    dspSum->setValue(qRound64(sum));
    dspAve->setValue(qRound64(average));
    auto *close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // A number box shows its bare digits while it has the focus: the window
    // opens on its button so both numbers read with their separators.
    close->setDefault(true);
    close->setFocus();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(close, 0, Qt::AlignRight);
}

} // namespace kivotra
