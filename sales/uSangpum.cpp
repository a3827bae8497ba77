#include "sales/uSangpum.h"
#include "ui_uSangpum.h"

#include "foundation/WidgetEntryKeys.h"
#include "foundation/CreateDB.h"
#include "foundation/Prompter.h"
#include "foundation/StoreModel.h"
#include "foundation/WidgetModal.h"
#include "foundation/WidgetStoreOperation.h"
#include "sales/Products.h"
#include "sales/uSangPumInput.h"

#include <QHeaderView>

namespace kivotra {

TFrmSangpum::TFrmSangpum(QWidget *parent)
    : QDialog(parent), ui(new Ui::TFrmSangpum), m_products(new StoreModel(QStringLiteral("Sangpum"), this))
{
    ui->setupUi(this);
    ui->DBGrid1->setModel(m_products);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    new GridKeys(ui->DBGrid1, {[this] { btnInsertClick(); }, [this] { btnEditClick(); }, [this] { btnDeleteClick(); }, {}});
    connect(ui->btnInsert, &QToolButton::clicked, this, &TFrmSangpum::btnInsertClick);
    connect(ui->btnEdit, &QToolButton::clicked, this, &TFrmSangpum::btnEditClick);
    connect(ui->btnDelete, &QToolButton::clicked, this, &TFrmSangpum::btnDeleteClick);
    connect(ui->btnClose, &QToolButton::clicked, this, &QDialog::accept);
    connect(ui->DBGrid1, &QTableView::doubleClicked, this, &TFrmSangpum::btnEditClick);
    Refresh(0);
    ui->DBGrid1->setFocus();
}

TFrmSangpum::~TFrmSangpum()
{
    delete ui;
}

void TFrmSangpum::Refresh(qint64 keepNum)
{
    m_products->selectTable({}, {}, {QStringLiteral("Num")});
    for (int c = 0; c < m_products->columnCount(); ++c)
        ui->DBGrid1->setColumnHidden(c, m_products->isHidden(c));
    const int keep = keepNum ? m_products->rowOfNum(keepNum) : -1;
    const int row = keep >= 0 ? keep : (m_products->rowCount() > 0 ? 0 : -1);
    if (row >= 0)
        ui->DBGrid1->selectRow(row);
}

qint64 TFrmSangpum::currentNum() const
{
    const int row = ui->DBGrid1->currentIndex().row();
    if (row < 0 || row >= m_products->rowCount())
        return 0;
    return m_products->value(row, QStringLiteral("Num")).toLongLong();
}

void TFrmSangpum::EditProduct(qint64 num)
{
    const bool saved = RunStoreOperation([&] {
        Product draft = num ? LoadProduct(Store(), num) : Product{};
        TFrmSangpumInput input(draft, this);
        if (showModal(input) != QDialog::Accepted)
            return;
        draft = input.product();
        SaveProduct(Store(), draft);
        Refresh(draft.Num);
    });
    if (!saved)
        Refresh(num);
}

void TFrmSangpum::btnInsertClick()
{
    EditProduct(0);
}

void TFrmSangpum::btnEditClick()
{
    // With an empty list there is nothing to edit: a new product starts.
    EditProduct(currentNum());
}

void TFrmSangpum::btnDeleteClick()
{
    const qint64 num = currentNum();
    if (num == 0)
        return;
    if (!prompt().confirm(QStringLiteral("선택된 상품을 삭제합니다.\r\r삭제 할까요?"), Prompter::Answer::No))
        return;
    const int row = ui->DBGrid1->currentIndex().row();
    RunStoreOperation([&] { DeleteProduct(Store(), num); });
    Refresh(0);
    if (m_products->rowCount() > 0)
        ui->DBGrid1->selectRow(qMin(row, m_products->rowCount() - 1));
}

} // namespace kivotra
