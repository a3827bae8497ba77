#include "cashbook/uGaejung.h"

#include "cashbook/CashBook.h"
#include "cashbook/uGaejungInput.h"
#include "foundation/CreateDB.h"
#include "foundation/Prompter.h"
#include "foundation/StoreError.h"
#include "foundation/StoreModel.h"
#include "foundation/WidgetListGrid.h"
#include "foundation/WidgetModal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivotra {

namespace {
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(60);
    return b;
}
} // namespace

TFrmGaejung::TFrmGaejung(QWidget *parent)
    : QDialog(parent), m_accounts(new StoreModel(QStringLiteral("Gaejung"), this)), DBGrid1(new QTableView(this))
{
    setObjectName(QStringLiteral("FrmGaejung"));
    setWindowTitle(QStringLiteral("계정"));
    resize(420, 460);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_accounts);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();

    auto *bar = new QHBoxLayout;
    QToolButton *insert = toolButton(this, "btnInsert", QStringLiteral("추가"));
    QToolButton *edit = toolButton(this, "btnEdit", QStringLiteral("수정"));
    QToolButton *remove = toolButton(this, "btnDelete", QStringLiteral("삭제"));
    QToolButton *close = toolButton(this, "btnClose", QStringLiteral("닫기"));
    for (QToolButton *b : {insert, edit, remove})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1, 1);

    new ListGrid(*DBGrid1, *m_accounts,
                 {[this] { btnInsertClick(); },
                  [this] { btnEditClick(); },
                  [this] { btnDeleteClick(); },
                  {},
                  [this] { accept(); }},
                 {});
    connect(insert, &QToolButton::clicked, this, &TFrmGaejung::btnInsertClick);
    connect(edit, &QToolButton::clicked, this, &TFrmGaejung::btnEditClick);
    connect(remove, &QToolButton::clicked, this, &TFrmGaejung::btnDeleteClick);
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmGaejung::btnEditClick);
    Refresh(0);
    DBGrid1->setFocus();
}

void TFrmGaejung::Refresh(qint64 keepNum)
{
    m_accounts->selectTable({}, {}, {QStringLiteral("GaejungCode"), QStringLiteral("Num")});
    for (int c = 0; c < m_accounts->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, m_accounts->isHidden(c));
    const int keep = keepNum ? m_accounts->rowOfNum(keepNum) : -1;
    const int row = keep >= 0 ? keep : (m_accounts->rowCount() > 0 ? 0 : -1);
    if (row >= 0)
        DBGrid1->selectRow(row);
}

qint64 TFrmGaejung::currentNum() const
{
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= m_accounts->rowCount())
        return 0;
    return m_accounts->value(row, QStringLiteral("Num")).toLongLong();
}

void TFrmGaejung::btnInsertClick()
{
    try {
        Account draft{0, NextAccountCode(Store()), {}, IncomeKind};
        TFrmGaejungInput input(draft, this);
        if (showModal(input) != QDialog::Accepted)
            return;
        draft = input.account();
        SaveAccount(Store(), draft);
        Refresh(draft.Num);
    } catch (const CashBookError &e) {
        prompt().message(e.message(), Prompter::Kind::Warning);
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
        Refresh(0);
    }
}

void TFrmGaejung::btnEditClick()
{
    const qint64 num = currentNum();
    Account draft;
    try {
        if (num == 0 || !LoadAccount(Store(), num, draft))
            return;
        TFrmGaejungInput input(draft, this);
        if (showModal(input) != QDialog::Accepted)
            return;
        draft = input.account();
        SaveAccount(Store(), draft);
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
    }
    Refresh(num);
}

void TFrmGaejung::btnDeleteClick()
{
    const qint64 num = currentNum();
    if (num == 0 || !prompt().confirm(QStringLiteral("계정코드를 삭제하시겠습니까?")))
        return;
    const int row = DBGrid1->currentIndex().row();
    try {
        DeleteAccount(Store(), num);
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
    }
    Refresh(0);
    if (m_accounts->rowCount() > 0)
        DBGrid1->selectRow(qMin(row, m_accounts->rowCount() - 1));
}

} // namespace kivotra
