#include "customers/uZipcode.h"
#include "ui_uZipcode.h"

#include "customers/PostalCodes.h"
#include "customers/uZipcodeInput.h"
#include "foundation/CreateDB.h"
#include "foundation/Prompter.h"
#include "foundation/StoreError.h"
#include "foundation/StoreModel.h"
#include "foundation/WidgetEntryKeys.h"
#include "foundation/WidgetModal.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace kivotra {

namespace {
// Grid columns in their order, with their widths in characters.
const std::pair<const char *, int> Columns[] = {{"Zipcode", 8},  {"Sido", 10},  {"Gugun", 10}, {"Dong", 10},
                                                {"Ri", 10},      {"iland", 10}, {"Bunji", 10}, {"abulk", 20}};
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

    ui->DBGridEh->setModel(m_table);
    ui->DBGridEh->verticalHeader()->hide();
    new GridKeys(ui->DBGridEh,
                 {[this] { btnInputClick(); }, [this] { btnEditClick(); }, [this] { btnDeleteClick(); }, [this] { close(); }});
    ui->DBGridEh->installEventFilter(this);
    connect(ui->btnInput, &QToolButton::clicked, this, &TFrmZipcode::btnInputClick);
    connect(ui->btnEdit, &QToolButton::clicked, this, &TFrmZipcode::btnEditClick);
    connect(ui->btnDelete, &QToolButton::clicked, this, &TFrmZipcode::btnDeleteClick);
    connect(ui->btnFind, &QToolButton::clicked, this, &TFrmZipcode::btnFindClick);
    connect(ui->btnQuit, &QToolButton::clicked, this, &QDialog::close);
    connect(ui->DBGridEh, &QTableView::doubleClicked, this, &TFrmZipcode::btnEditClick);

    // The directory shows in the order it was entered until a search orders it by town.
    m_table->selectTable({}, {}, {QStringLiteral("Num")});
    QHeaderView *header = ui->DBGridEh->horizontalHeader();
    const int charWidth = fontMetrics().averageCharWidth();
    for (int c = 0; c < m_table->columnCount(); ++c)
        ui->DBGridEh->setColumnHidden(c, m_table->isHidden(c));
    for (int i = 0; i < int(std::size(Columns)); ++i) {
        const int c = m_table->column(QString::fromLatin1(Columns[i].first));
        header->moveSection(header->visualIndex(c), i);
        ui->DBGridEh->setColumnWidth(c, Columns[i].second * charWidth + 12);
    }
    ShowRow(0);
    ui->DBGridEh->setFocus();
}

TFrmZipcode::~TFrmZipcode()
{
    delete ui;
}

qint64 TFrmZipcode::currentNum() const
{
    const int row = ui->DBGridEh->currentIndex().row();
    if (row < 0 || row >= m_table->rowCount())
        return 0;
    return m_table->value(row, QStringLiteral("Num")).toLongLong();
}

void TFrmZipcode::Refresh(qint64 keepNum)
{
    m_table->refresh();
    ShowRow(keepNum);
}

void TFrmZipcode::ShowRow(qint64 keepNum)
{
    const int keep = keepNum ? m_table->rowOfNum(keepNum) : -1;
    const int row = keep >= 0 ? keep : (m_table->rowCount() > 0 ? 0 : -1);
    if (row >= 0) {
        ui->DBGridEh->selectRow(row);
        ui->DBGridEh->scrollTo(m_table->index(row, 0));
    }
}

void TFrmZipcode::EditPostalCode(qint64 num)
{
    try {
        QVariantMap values = num ? LoadPostalCode(Store(), num) : QVariantMap();
        TFrmZipcodeInput input(values, this);
        if (showModal(input) != QDialog::Accepted)
            return;
        num = SavePostalCode(Store(), num, input.values());
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
    }
    Refresh(num);
}

bool TFrmZipcode::eventFilter(QObject *watched, QEvent *event)
{
    // Space in the grid searches, as in the other list windows.
    if (watched == ui->DBGridEh && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        btnFindClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmZipcode::btnInputClick()
{
    EditPostalCode(0);
}

void TFrmZipcode::btnEditClick()
{
    // A Num of 0 must stop here: passed on, it would open an empty form and add an entry instead
    // of editing one.
    if (const qint64 num = currentNum())
        EditPostalCode(num);
}

void TFrmZipcode::btnDeleteClick()
{
    const qint64 num = currentNum();
    if (!num)
        return;
    if (!prompt().confirm(QStringLiteral("선택된 우편번호가 삭제됩니다.\r\r우편번호를 삭제할까요?")))
        return;
    const int row = ui->DBGridEh->currentIndex().row();
    try {
        DeletePostalCode(Store(), num);
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
    }
    Refresh(0);
    if (m_table->rowCount() > 0)
        ui->DBGridEh->selectRow(qMin(row, m_table->rowCount() - 1));
}

void TFrmZipcode::btnFindClick()
{
    const std::optional<QString> town =
        prompt().input(QStringLiteral("우편번호 찾기"), QStringLiteral("읍면동을 입력하세요"));
    if (!town)
        return;
    try {
        const std::optional<qint64> num = NearestPostalCode(Store(), *town);
        // The grid stays in town order afterwards; once it is, a search only moves.
        if (!m_byTown) {
            m_table->selectTable({}, {}, PostalCodeOrder());
            m_byTown = true;
        }
        ShowRow(num.value_or(0));
    } catch (const StoreError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
    }
}

} // namespace kivotra
