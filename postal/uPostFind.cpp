/*
 * Lets the user pick one postal code from the matches in a modal window. The grid shows the
 * caller's model through a caption proxy and starts on the first row. Enter, a double click and
 * the select button all accept, while Esc and the cancel button reject. Only after an accept is
 * the grid's current row read and handed back.
 */
#include "postal/uPostFind.h"
#include "ui_uPostFind.h"

#include "store/StoreModel.h"
#include "widgets/WidgetCaptionProxy.h"
#include "widgets/WidgetFieldSize.h"
#include "widgets/WidgetModal.h"

#include <QKeyEvent>

namespace kivotra {

std::optional<int> TFrmPostFind::Choose(QWidget *parent, StoreModel &matches)
{
    TFrmPostFind picker(matches, parent);
    if (showModal(picker) != QDialog::Accepted)
        return std::nullopt;
    return picker.chosenRow();
}

// The matches are borrowed by reference, so the caller must keep them alive while the window
// exists.
TFrmPostFind::TFrmPostFind(StoreModel &matches, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::TFrmPostFind)
{
    ui->setupUi(this);
    auto *grid = new CaptionProxy({QStringLiteral("우편번호"), QStringLiteral("시도"), QStringLiteral("시군구"),
                                   QStringLiteral("읍면동"), QStringLiteral("리"), QStringLiteral("도서"),
                                   QStringLiteral("번지"), QStringLiteral("대량발송처")},
                                  this);
    grid->setSourceModel(&matches);
    ui->DBGridEh1->setModel(grid);
    ui->DBGridEh1->resizeColumnsToContents();
    WidenColumnsToFields(*ui->DBGridEh1, QStringLiteral("Zipcode"));
    FitWindowToGrid(*this, *ui->DBGridEh1);
    // With no matches this index is invalid, so accepting then still gives no row.
    ui->DBGridEh1->setCurrentIndex(grid->index(0, 0));
    ui->DBGridEh1->setFocus();
    ui->DBGridEh1->installEventFilter(this);
    connect(ui->DBGridEh1, &QAbstractItemView::doubleClicked, this, &TFrmPostFind::DBGridEh1DblClick);
    connect(ui->btnSelect, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmPostFind::~TFrmPostFind()
{
    delete ui;
}

// The row is counted in the grid's model and not mapped back, so it fits the matches only while
// the proxy keeps their row order.
std::optional<int> TFrmPostFind::chosenRow() const
{
    const QModelIndex current = ui->DBGridEh1->currentIndex();
    return current.isValid() ? std::optional<int>(current.row()) : std::nullopt;
}

void TFrmPostFind::DBGridEh1DblClick()
{
    accept();
}

bool TFrmPostFind::eventFilter(QObject *watched, QEvent *event)
{
    // DBGridEh1KeyPress: Enter chooses the current row, Esc leaves without a choice.
    if (watched == ui->DBGridEh1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            // Returning true ends the key here, so the grid does not handle it as well.
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kivotra
