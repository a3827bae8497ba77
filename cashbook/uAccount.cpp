/*
 * Runs the cash-book window: the entries of a period, their totals and a toolbar that changes,
 * prints or exports them. LoadList is the centre: it takes the period from the date boxes,
 * remembers it as the shown period, and fills the grid and the totals. Handlers that change
 * entries call it afterwards, and those that restore a selection note the row before the reload.
 * Printing and export use the shown period instead of the boxes, so dates typed but not yet
 * searched do not affect them.
 */
#include "cashbook/uAccount.h"

#include "cashbook/CashBook.h"
#include "cashbook/uAcDelete.h"
#include "cashbook/uAccountEdit.h"
#include "cashbook/uAccountInput.h"
#include "cashbook/uAccountPrint.h"
#include "cashbook/uGaejung.h"
#include "foundation/Clock.h"
#include "foundation/Prompter.h"
#include "report/WidgetExport.h"
#include "store/CreateDB.h"
#include "store/Schema.h"
#include "store/StoreModel.h"
#include "store/uDm.h"
#include "text/NumberFormat.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetFieldSize.h"
#include "widgets/WidgetListGrid.h"
#include "widgets/WidgetLongOperation.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSqlError>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivotra {

namespace {

// The button joins the bar as it is made, so the order of the calls is the order on the screen.
QToolButton *toolButton(QWidget *parent, QHBoxLayout *bar, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setMinimumWidth(52);
    bar->addWidget(b);
    return b;
}

// The colour goes into a style sheet as it stands, so it must be a name or value that Qt style
// sheets accept.
QLabel *totalLabel(QWidget *parent, const char *name, const char *colour)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(120);
    l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(QLatin1String(colour)));
    return l;
}

} // namespace

// The list is the data module's QrAnalyze when that module exists, otherwise a model that belongs
// to this window. Code here must therefore treat m_list as possibly shared.
TFrmAccount::TFrmAccount(QWidget *parent)
    : QDialog(parent), m_list(TDm::instance() ? TDm::instance()->QrAnalyze : new StoreModel({}, this)),
      edtFrom(new TDateBox(this)), edtTo(new TDateBox(this)), DBGrid1(new QTableView(this))
{
    // Without the data module (a window on its own) the list formats amounts
    // as the shared query does.
    if (!TDm::instance())
        m_list->setNumberFormat(QStringLiteral(",0;-,0"));
    setObjectName(QStringLiteral("FrmAccount"));
    setWindowTitle(QStringLiteral("금전출납부"));
    resize(900, 600);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo->setObjectName(QStringLiteral("edtTo"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(edtFrom);
    bar->addWidget(new QLabel(QStringLiteral("~"), this));
    bar->addWidget(edtTo);
    QToolButton *search = toolButton(this, bar, "btnSearch", QStringLiteral("검색"));
    QToolButton *accounts = toolButton(this, bar, "btnGaejung", QStringLiteral("계정"));
    QToolButton *recompute = toolButton(this, bar, "btnRecompute", QStringLiteral("고침"));
    QToolButton *print = toolButton(this, bar, "btnPrint", QStringLiteral("출력"));
    bar->addSpacing(12);
    QToolButton *insert = toolButton(this, bar, "btnInsert", QStringLiteral("추가"));
    QToolButton *edit = toolButton(this, bar, "btnEdit", QStringLiteral("수정"));
    QToolButton *remove = toolButton(this, bar, "btnDelete", QStringLiteral("삭제"));
    QToolButton *periodDelete = toolButton(this, bar, "btnPeriodDelete", QStringLiteral("삭제"));
    periodDelete->setToolTip(QStringLiteral("기간 자료 삭제"));
    QToolButton *save = toolButton(this, bar, "btnSave", QStringLiteral("저장"));
    bar->addStretch();
    QToolButton *close = toolButton(this, bar, "btnClose", QStringLiteral("닫기"));

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_list);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    auto *totals = new QGroupBox(QStringLiteral("기간 입출금 합계"), this);
    auto *totalsRow = new QHBoxLayout(totals);
    lblIncome = totalLabel(this, "lblIncome", "blue");
    lblExpense = totalLabel(this, "lblExpense", "red");
    lblDiff = totalLabel(this, "lblDiff", "green");
    // The captions are narrow literals with Korean text, hence the conversion from UTF-8 below.
    for (auto [caption, label] : {std::pair{"수입", lblIncome}, {"지출", lblExpense}, {"차액", lblDiff}}) {
        totalsRow->addWidget(new QLabel(QString::fromUtf8(caption), totals));
        totalsRow->addWidget(label);
        totalsRow->addSpacing(16);
    }
    totalsRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(totals);

    // The panel is in no layout, so it can float over the grid. It stays hidden until
    // btnRecomputeClick places it.
    pnRecompute = new QFrame(this);
    pnRecompute->setObjectName(QStringLiteral("pnRecompute"));
    pnRecompute->setFrameShape(QFrame::StyledPanel);
    pnRecompute->setAutoFillBackground(true);
    auto *recomputeLayout = new QVBoxLayout(pnRecompute);
    recomputeLayout->addWidget(
        new QLabel(QStringLiteral("입출금 내역을 정리중입니다.... 잠시만 기다려 주세요......."), pnRecompute));
    pbRecompute = new QProgressBar(pnRecompute);
    pbRecompute->setObjectName(QStringLiteral("pbRecompute"));
    recomputeLayout->addWidget(pbRecompute);
    pnRecompute->hide();

    // The handlers are matched by position: insert, edit, delete, one left empty, and last the one
    // that closes the window. They call the same methods as the toolbar, so keyboard and mouse
    // behave alike.
    new ListGrid(*DBGrid1, *m_list,
                 {[this] { btnInsertClick(); },
                  [this] { btnEditClick(); },
                  [this] { btnDeleteClick(); },
                  {},
                  [this] { accept(); }},
                 {});
    // Enter in the end date searches as the button does; the start date has no such connection.
    connect(edtTo->lineEdit(), &QLineEdit::returnPressed, this, &TFrmAccount::LoadList);
    connect(search, &QToolButton::clicked, this, &TFrmAccount::LoadList);
    connect(accounts, &QToolButton::clicked, this, &TFrmAccount::btnGaejungClick);
    connect(recompute, &QToolButton::clicked, this, &TFrmAccount::btnRecomputeClick);
    connect(print, &QToolButton::clicked, this, &TFrmAccount::btnPrintClick);
    connect(insert, &QToolButton::clicked, this, &TFrmAccount::btnInsertClick);
    connect(edit, &QToolButton::clicked, this, &TFrmAccount::btnEditClick);
    connect(remove, &QToolButton::clicked, this, &TFrmAccount::btnDeleteClick);
    connect(periodDelete, &QToolButton::clicked, this, &TFrmAccount::btnPeriodDeleteClick);
    connect(save, &QToolButton::clicked, this, &TFrmAccount::btnSaveClick);
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmAccount::btnEditClick);

    // This week, set once: coming back from a dialog keeps the period chosen.
    const QDate today = Clock::today();
    // On a Wednesday, day 3 of the week, this gives the Monday two days before and the Sunday four
    // days after.
    edtFrom->setText(WeekStart(today));
    edtTo->setText(WeekEnd(today));
    // The list has to be loaded before the columns are widened, because they are looked up by the
    // titles the query gives them.
    LoadList();
    // Account names and texts show whole, a carry-forward's period included.
    for (const auto &[column, field] : {std::pair{"계정명", "GaejungName"}, std::pair{"출납 내용", "InOutText"}})
        if (const int c = m_list->column(QString::fromUtf8(column)); c >= 0)
            WidenColumnToBytes(*DBGrid1, c,
                               FindTable(QStringLiteral("Account"))->field(QLatin1String(field))->size);
    // This comes after the widening, so that the window is fitted to the final column widths.
    FitWindowToGrid(*this, *DBGrid1);
    DBGrid1->setFocus();
}

TFrmAccount::~TFrmAccount()
{
    // The model may be the shared one, which can stay in use after this window is gone, so this
    // window's rows are cleared from it.
    m_list->clear();
}

void TFrmAccount::LoadList()
{
    // The period is fixed at the moment of loading. Someone may type new dates without searching,
    // and print and save still have to match the rows on the screen.
    m_shownFrom = edtFrom->text();
    m_shownTo = edtTo->text();
    const QString &from = m_shownFrom, &to = m_shownTo;
    if (!m_list->select(EntryListSql(), {from, to}))
        prompt().message(m_list->lastError().text(), Prompter::Kind::Error);
    // Column 0 is Num, which EntryListSql puts first. currentNum needs it to identify the entry,
    // but the operator does not see it.
    DBGrid1->setColumnHidden(0, true);
    // The sums come from their own query, not from the grid's rows. If it fails they show as 0, so
    // the totals of the period shown before do not remain.
    const PeriodTotals totals =
        RunStoreOperation([&] { return TotalsOf(Store(), from, to); }).value_or(PeriodTotals{});
    lblIncome->setText(FormatMoney(totals.income));
    lblExpense->setText(FormatMoney(totals.expense));
    // The difference is negative when more went out than came in: 50000 in and 70000 out give
    // -20000.
    lblDiff->setText(FormatMoney(totals.difference()));
}

qint64 TFrmAccount::currentNum() const
{
    const int row = DBGrid1->currentIndex().row();
    // 0 means that no row is current. CashEntry uses the same value for an entry not stored yet,
    // so callers test for it before they touch the store.
    if (row < 0 || row >= m_list->rowCount())
        return 0;
    return m_list->value(row, QStringLiteral("Num")).toLongLong();
}

void TFrmAccount::selectRow(int row)
{
    // The row is held within the list: row 4 of a list that now has four rows becomes 3, and -1,
    // for no selection, becomes 0. An empty list selects nothing.
    if (m_list->rowCount() > 0)
        DBGrid1->selectRow(qBound(0, row, m_list->rowCount() - 1));
}

void TFrmAccount::btnRecomputeClick()
{
    // Over the list, as long as the run takes.
    pnRecompute->adjustSize();
    // The grid and the panel are both children of this window, so their positions share one
    // coordinate system and the centres can be subtracted. The size has to be settled first, since
    // the panel's centre depends on it.
    pnRecompute->move(DBGrid1->geometry().center() - pnRecompute->rect().center());
    pnRecompute->raise();
    pnRecompute->show();
    pbRecompute->setValue(0);
    // The progress bar moves once per step of RecomputeBalances, so a book that fits into one step
    // jumps straight to the end.
    RunLongOperation({false, [](const ProgressReport &report) { RecomputeBalances(Store(), report); }},
                     *pbRecompute);
    pnRecompute->hide();
    // The row is read before LoadList replaces the rows. A recompute changes balances but not the
    // order, so for an unchanged period and book the same number finds the same entry.
    const int row = DBGrid1->currentIndex().row();
    LoadList();
    selectRow(row);
}

void TFrmAccount::btnGaejungClick()
{
    // The list is not reloaded here, because entries carry their own copy of the account's code
    // and name.
    TFrmGaejung window(this);
    showModal(window);
}

void TFrmAccount::btnPrintClick()
{
    TFrmAccountPrint window(m_shownFrom, m_shownTo, this);
    showModal(window);
}

void TFrmAccount::btnInsertClick()
{
    TFrmAccountInPut window(this);
    showModal(window);
    LoadList();
    // The last row is the end of the period in book order, where a new entry with the latest date
    // lands.
    selectRow(m_list->rowCount() - 1);
}

void TFrmAccount::btnEditClick()
{
    const qint64 num = currentNum();
    CashEntry entry;
    // The entry is read from the store again, not from the grid, so the dialog starts from its
    // present values. A failed read and an entry already gone both end here without opening the
    // dialog.
    if (num == 0 || !RunStoreOperation([&] { return LoadEntry(Store(), num, entry); }).value_or(false))
        return;
    const int row = DBGrid1->currentIndex().row();
    TFrmAccountEdit window(entry, this);
    showModal(window);
    LoadList();
    selectRow(row);
}

void TFrmAccount::btnDeleteClick()
{
    const qint64 num = currentNum();
    if (num == 0 || !prompt().confirm(QStringLiteral("출납내용을 삭제합니다.\r\r정말로 삭제 할까요?")))
        return;
    const int row = DBGrid1->currentIndex().row();
    RunStoreOperation([num] { DeleteEntry(Store(), num); }); // one deleted meanwhile is skipped
    LoadList();
    // After the delete the old row number holds the entry that followed, or the new last row if
    // the deleted one was last.
    selectRow(row);
}

void TFrmAccount::btnPeriodDeleteClick()
{
    // The dates in the boxes are only a proposal, which the operator can still change in the
    // dialog.
    TFrmAcDelete window(edtFrom->text(), edtTo->text(), this);
    showModal(window);
    LoadList();
}

void TFrmAccount::btnSaveClick()
{
    const QString from = m_shownFrom, to = m_shownTo;
    const QString money = QStringLiteral(",0;-,0");
    // These names repeat the column titles of EntryListSql, so a title changed there has to change
    // here too. Num is left out, and only the three amount columns carry a number format.
    const QList<report::ExportColumn> columns = {{QStringLiteral("월일"), QStringLiteral("월일"), {}},
                                                 {QStringLiteral("코드"), QStringLiteral("코드"), {}},
                                                 {QStringLiteral("계정명"), QStringLiteral("계정명"), {}},
                                                 {QStringLiteral("출납 내용"), QStringLiteral("출납 내용"), {}},
                                                 {QStringLiteral("수입 금액"), QStringLiteral("수입 금액"), money},
                                                 {QStringLiteral("지출 금액"), QStringLiteral("지출 금액"), money},
                                                 {QStringLiteral("잔 액"), QStringLiteral("잔 액"), money}};
    // The rows are queried again for the export instead of being taken from the grid, so the file
    // shows the book as it is at that moment.
    report::ExportWithDialog(QStringLiteral("금전출납부"), columns, [&] {
        QSqlQuery q(Store());
        // Forward-only has to be set before the query runs. It lets the driver skip caching rows,
        // which helps with a long period.
        q.setForwardOnly(true);
        // QSqlQuery reports failure through its return value, so prepare and exec are both checked
        // and turned into a ReportError with the driver's text.
        if (!q.prepare(EntryListSql()))
            throw report::ReportError(q.lastError().text());
        // Values are bound by position, and EntryListSql expects the start date before the end
        // date.
        q.addBindValue(from);
        q.addBindValue(to);
        if (!q.exec())
            throw report::ReportError(q.lastError().text());
        // The query is moved into the row source, so q must not be used after this.
        return report::QueryRows(std::move(q));
    });
}

} // namespace kivotra
