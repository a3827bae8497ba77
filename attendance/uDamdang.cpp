#include "attendance/uDamdang.h"

#include "attendance/Staff.h"
#include "attendance/uDamdangInput.h"
#include "foundation/CreateDB.h"
#include "foundation/Prompter.h"
#include "foundation/StoreModel.h"
#include "foundation/WidgetListGrid.h"
#include "foundation/WidgetModal.h"
#include "foundation/WidgetStoreOperation.h"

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

TFrmDamdang::TFrmDamdang(QWidget *parent)
    : QDialog(parent), DBGrid1(new QTableView(this)), DbDamdang(new StoreModel(QStringLiteral("Damdang1"), this))
{
    setObjectName(QStringLiteral("FrmDamdang"));
    setWindowTitle(QStringLiteral("사원 등록"));
    resize(640, 420);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(DbDamdang);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->hide();

    auto *bar = new QHBoxLayout;
    QToolButton *insert = toolButton(this, "btnInsert", QStringLiteral("추가"),
                                     QStringLiteral("디자이너를  추가로 등록합니다.\n단축키 : INSERT"));
    QToolButton *edit = toolButton(this, "btnEdit", QStringLiteral("수정"),
                                   QStringLiteral("선택한 디자이너의 정보를 수정합니다.\n단축키 : ENTER"));
    QToolButton *remove = toolButton(this, "btnDelete", QStringLiteral("삭제"),
                                     QStringLiteral("선택된 디자이너를 삭제합니다.\n단축키 : DELETE "));
    QToolButton *close =
        toolButton(this, "btnQuit", QStringLiteral("닫기"), QStringLiteral("화면을 닫습니다.\n단축키:ESC"));
    for (QToolButton *b : {insert, edit, remove})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1, 1);

    DbDamdang->selectTable({}, {}, {QStringLiteral("Num")});
    m_grid = new ListGrid(*DBGrid1, *DbDamdang,
                          {[this] { btnInsertClick(); },
                           [this] { btnEditClick(); },
                           [this] { btnDeleteClick(); },
                           {},
                           [this] { accept(); }},
                          {{}, QStringLiteral("DamdangGrid"), QStringLiteral("dName")});
    m_grid->restoreLayout();
    m_grid->refresh();
    connect(insert, &QToolButton::clicked, this, &TFrmDamdang::btnInsertClick);
    connect(edit, &QToolButton::clicked, this, &TFrmDamdang::btnEditClick);
    connect(remove, &QToolButton::clicked, this, &TFrmDamdang::btnDeleteClick);
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmDamdang::btnEditClick);
    connect(this, &QDialog::finished, m_grid, &ListGrid::saveLayout);
    DBGrid1->setFocus();
}

void TFrmDamdang::btnInsertClick()
{
    const auto code = RunStoreOperation([] { return NextStaffCode(Store()); });
    if (!code)
        return;
    StaffMember draft;
    draft.Code = *code;
    TFrmDamdangInput input(draft, this);
    if (showModal(input) != QDialog::Accepted)
        return;
    draft = input.member();
    if (RunStoreOperation([&draft] { SaveStaff(Store(), draft); }))
        m_grid->refresh(draft.Num);
}

void TFrmDamdang::btnEditClick()
{
    const qint64 num = m_grid->currentNum();
    StaffMember draft;
    if (num == 0 || !RunStoreOperation([&] { return LoadStaff(Store(), num, draft); }).value_or(false))
        return;
    TFrmDamdangInput input(draft, this);
    if (showModal(input) != QDialog::Accepted)
        return;
    draft = input.member();
    RunStoreOperation([&draft] { SaveStaff(Store(), draft); });
    m_grid->refresh(num);
}

void TFrmDamdang::btnDeleteClick()
{
    m_grid->removeCurrent([](qint64 num) {
        if (!prompt().confirm(QStringLiteral("선택된 사원을 삭제하시겠습니까?"), Prompter::Answer::No))
            return false;
        return RunStoreOperation([num] { DeleteStaff(Store(), num); });
    });
}

} // namespace kivotra
