/*
 * Shows the product table in a grid and changes it through the store. Insert, edit and
 * double-click all lead to EditProduct, which loads a draft, runs the entry dialog and saves the
 * result; deletion goes through the grid's removeCurrent. After a save the grid is refreshed so
 * that it shows what the store holds.
 */
#include "sales/uSangpum.h"
#include "ui_uSangpum.h"

#include "foundation/Prompter.h"
#include "sales/Products.h"
#include "sales/uSangPumInput.h"
#include "store/CreateDB.h"
#include "store/StoreModel.h"
#include "widgets/WidgetListGrid.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QHeaderView>

namespace kivotra {

TFrmSangpum::TFrmSangpum(QWidget *parent)
    : QDialog(parent), ui(new Ui::TFrmSangpum), m_products(new StoreModel(QStringLiteral("Sangpum"), this))
{
    ui->setupUi(this);
    ui->DBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_list = new ListGrid(
        *ui->DBGrid1, *m_products,
        {[this] { btnInsertClick(); }, [this] { btnEditClick(); }, [this] { btnDeleteClick(); }, {}, {}}, {});
    connect(ui->btnInsert, &QToolButton::clicked, this, &TFrmSangpum::btnInsertClick);
    connect(ui->btnEdit, &QToolButton::clicked, this, &TFrmSangpum::btnEditClick);
    connect(ui->btnDelete, &QToolButton::clicked, this, &TFrmSangpum::btnDeleteClick);
    connect(ui->btnClose, &QToolButton::clicked, this, &QDialog::accept);
    connect(ui->DBGrid1, &QTableView::doubleClicked, this, &TFrmSangpum::btnEditClick);
    m_products->selectTable({}, {}, {QStringLiteral("Num")});
    ui->DBGrid1->setFocus();
}

TFrmSangpum::~TFrmSangpum()
{
    delete ui;
}

// A num of 0 stands for a new product and starts from an empty draft; other values are loaded
// first.
void TFrmSangpum::EditProduct(qint64 num)
{
    const bool saved = RunStoreOperation([&] {
        Product draft = num ? LoadProduct(Store(), num) : Product{};
        TFrmSangpumInput input(draft, this);
        // Cancel leaves the lambda normally, so it does not count as a failure and the list is not
        // refreshed.
        if (showModal(input) != QDialog::Accepted)
            return;
        draft = input.product();
        SaveProduct(Store(), draft);
        m_list->refresh(draft.Num);
    });
    // After a failure the row may have changed or gone, so the list is read again around the old
    // num.
    if (!saved)
        m_list->refresh(num);
}

void TFrmSangpum::btnInsertClick()
{
    EditProduct(0);
}

void TFrmSangpum::btnEditClick()
{
    // With an empty list there is nothing to edit: a new product starts.
    EditProduct(m_list->currentNum());
}

void TFrmSangpum::btnDeleteClick()
{
    // The callback's answer tells the grid whether the row was deleted; a declined question and a
    // store failure both give false.
    m_list->removeCurrent([](qint64 num) {
        if (!prompt().confirm(QStringLiteral("선택된 상품을 삭제합니다.\r\r삭제 할까요?"), Prompter::Answer::No))
            return false;
        return RunStoreOperation([&] { DeleteProduct(Store(), num); });
    });
}

} // namespace kivotra
