/*
 * Shows the postal-code table in a grid and runs the add, edit, delete and search actions on it.
 * Toolbar buttons, a double click and the list's own callbacks all lead to the same handlers. A
 * row is known by its Num, with 0 standing for no row or a new one. Store errors in these actions
 * are caught and shown as messages, so the window stays open.
 */
#include "postal/uZipcode.h"
#include "ui_uZipcode.h"

#include "foundation/Prompter.h"
#include "postal/PostalCodes.h"
#include "postal/uZipcodeInput.h"
#include "store/CreateDB.h"
#include "store/StoreError.h"
#include "store/StoreModel.h"
#include "widgets/WidgetListGrid.h"
#include "widgets/WidgetModal.h"

#include <QHeaderView>
#include <QStyle>

namespace kivotra {

namespace {
// Grid columns in their order, with their widths in characters.
const std::pair<const char *, int> Columns[] = {{"Zipcode", 8}, {"Sido", 10},  {"Gugun", 10}, {"Dong", 10},
                                                {"Ri", 10},     {"iland", 10}, {"Bunji", 10}, {"abulk", 20}};
} // namespace

TFrmZipcode::TFrmZipcode(QWidget *parent)
    : QDialog(parent), ui(new Ui::TFrmZipcode), m_table(new StoreModel(QStringLiteral("Zipcode"), this))
{
    ui->setupUi(this);
    const std::pair<QToolButton *, QStyle::StandardPixmap> icons[] = {
        {ui->btnInput, QStyle::SP_FileIcon},
        {ui->btnEdit, QStyle::SP_FileDialogDetailedView},
        {ui->btnDelete, QStyle::SP_TrashIcon},
        {ui->btnFind, QStyle::SP_FileDialogContentsView},
        {ui->btnQuit, QStyle::SP_DialogCloseButton}};
    for (const auto &[button, icon] : icons)
        button->setIcon(style()->standardIcon(icon));
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(32, 32));

    // The directory shows in the order it was entered until a search orders it by town.
    m_table->selectTable({}, {}, {QStringLiteral("Num")});
    QStringList columns;
    for (const auto &[field, width] : Columns)
        columns << QString::fromLatin1(field);
    ui->DBGridEh->verticalHeader()->hide();
    // The callbacks go in the order input, edit, delete, find, close. They capture this window,
    // which the list must therefore not outlive.
    m_list = new ListGrid(*ui->DBGridEh, *m_table,
                          {[this] { btnInputClick(); }, [this] { btnEditClick(); }, [this] { btnDeleteClick(); },
                           [this] { btnFindClick(); }, [this] { close(); }},
                          {columns, {}, {}});
    const int charWidth = fontMetrics().averageCharWidth();
    // Widths follow the window's font: at 7 pixels a character, Zipcode gets 8 * 7 + 12 = 68
    // pixels. Columns are looked up by field name, so the table's own column order does not
    // matter.
    for (const auto &[field, width] : Columns)
        ui->DBGridEh->setColumnWidth(m_table->column(QString::fromLatin1(field)), width * charWidth + 12);
    connect(ui->btnInput, &QToolButton::clicked, this, &TFrmZipcode::btnInputClick);
    connect(ui->btnEdit, &QToolButton::clicked, this, &TFrmZipcode::btnEditClick);
    connect(ui->btnDelete, &QToolButton::clicked, this, &TFrmZipcode::btnDeleteClick);
    connect(ui->btnFind, &QToolButton::clicked, this, &TFrmZipcode::btnFindClick);
    connect(ui->btnQuit, &QToolButton::clicked, this, &QDialog::close);
    connect(ui->DBGridEh, &QTableView::doubleClicked, this, &TFrmZipcode::btnEditClick);
    m_list->selectRow(0);
    ui->DBGridEh->setFocus();
}

TFrmZipcode::~TFrmZipcode()
{
    delete ui;
}

qint64 TFrmZipcode::currentNum() const
{
    return m_list->currentNum();
}

// Adding and editing share this path: 0 opens an empty form, any other number loads its row first.
// A cancelled form returns at once, with nothing stored and no refresh.
void TFrmZipcode::EditPostalCode(qint64 num)
{
    try {
        QVariantMap values = num ? LoadPostalCode(Store(), num) : QVariantMap();
        TFrmZipcodeInput input(values, this);
        if (showModal(input) != QDialog::Accepted)
            return;
        // The number is taken over from the save, since a new row has only 0 until then and the
        // refresh below needs the stored one.
        num = SavePostalCode(Store(), num, input.values());
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
    }
    // Also runs after a store error, then with the number the call came in with.
    m_list->refresh(num);
}

void TFrmZipcode::btnInputClick()
{
    EditPostalCode(0);
}

void TFrmZipcode::btnEditClick()
{
    // Without a selected row the number is 0, which EditPostalCode would take as a request for a
    // new row.
    if (const qint64 num = currentNum())
        EditPostalCode(num);
}

void TFrmZipcode::btnDeleteClick()
{
    // The list is told true only once the row is gone from the store; a declined question or a
    // store error gives false.
    m_list->removeCurrent([](qint64 num) {
        if (!prompt().confirm(QStringLiteral("선택된 우편번호가 삭제됩니다.\r\r우편번호를 삭제할까요?"),
                              Prompter::Answer::No))
            return false;
        try {
            DeletePostalCode(Store(), num);
        } catch (const StoreError &e) {
            prompt().message(e.message(), Prompter::Kind::Error);
            return false;
        }
        return true;
    });
}

void TFrmZipcode::btnFindClick()
{
    const std::optional<QString> town =
        prompt().input(QStringLiteral("우편번호 찾기"), QStringLiteral("읍면동을 입력하세요"));
    if (!town)
        return;
    try {
        // The lookup comes before the reordering, so a store error here leaves both the grid's
        // order and m_byTown as they were.
        const std::optional<qint64> num = NearestPostalCode(Store(), *town);
        // The grid stays in town order afterwards; once it is, a search only moves.
        if (!m_byTown) {
            m_table->selectTable({}, {}, PostalCodeOrder());
            // Set only after the table is reselected, so a throw there lets the next search try
            // again.
            m_byTown = true;
        }
        if (num)
            m_list->select(*num);
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
    }
}

} // namespace kivotra
