/*
 * Builds a window around one table, with text buttons above a read-only grid in which one whole
 * row is selected at a time. A button, its key and, for editing, a double click reach the same
 * virtual method of the subclass. The model belongs to the dialog and the ListGrid to the view, so
 * Qt's ownership frees them.
 */
#include "widgets/WidgetRecordList.h"

#include "store/StoreModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivotra {

namespace {
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(60);
    return b;
}
} // namespace

RecordListDialog::RecordListDialog(const QString &table, const QStringList &order,
                                   const ListGrid::Options &options, const Hints &hints, QWidget *parent)
    : QDialog(parent), DBGrid1(new QTableView(this)), m_records(new StoreModel(table, this))
{
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_records);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();

    QToolButton *insert = toolButton(this, "btnInsert", QStringLiteral("추가"), hints.insert);
    QToolButton *edit = toolButton(this, "btnEdit", QStringLiteral("수정"), hints.edit);
    QToolButton *remove = toolButton(this, "btnDelete", QStringLiteral("삭제"), hints.remove);
    QToolButton *close = toolButton(this, "btnClose", QStringLiteral("닫기"), hints.close);
    auto *bar = new QHBoxLayout;
    for (QToolButton *b : {insert, edit, remove})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1, 1);

    // Selected before the ListGrid is made: its constructor arranges the columns it finds and does
    // nothing on a model without them.
    m_records->selectTable({}, {}, order);
    // The actions follow the order of Keys: the empty fourth one is find, so Space keeps its
    // ordinary meaning in the grid. The lambdas call the virtual methods only when a key is
    // pressed, once the subclass is fully built.
    m_grid = new ListGrid(*DBGrid1, *m_records,
                          {[this] { btnInsertClick(); },
                           [this] { btnEditClick(); },
                           [this] { btnDeleteClick(); },
                           {},
                           [this] { accept(); }},
                          options);
    m_grid->restoreLayout();
    // Reading again now that the ListGrid follows the model makes the first row current.
    m_grid->refresh();
    connect(insert, &QToolButton::clicked, this, [this] { btnInsertClick(); });
    connect(edit, &QToolButton::clicked, this, [this] { btnEditClick(); });
    connect(remove, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { btnEditClick(); });
    // finished comes after accept and reject alike, so the layout is kept whichever way the window
    // is closed.
    connect(this, &QDialog::finished, m_grid, &ListGrid::saveLayout);
    DBGrid1->setFocus();
}

} // namespace kivotra
