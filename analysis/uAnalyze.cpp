/*
 * Runs the chosen analysis set against the store, shows the result in a grid with optional charts,
 * and filters, sorts, totals, exports, prints and messages from it. A change of set, condition or
 * sort goes through RunQuerySet, which builds a request from the window's state and keeps it with
 * its query in m_run and m_query. The output commands work from those two, so they follow the run
 * in the grid even after the date boxes are edited. Closing by any result code ends in done, which
 * saves the layout before it clears the result and ends the run.
 */
#include "analysis/uAnalyze.h"

#include "analysis/AnalyzeOutput.h"
#include "analysis/WidgetAnalyzeChart.h"
#include "analysis/uDspSum.h"
#include "analysis/uFillter.h"
#include "analysis/uLabelPrint.h"
#include "foundation/Clock.h"
#include "foundation/Logging.h"
#include "foundation/Prompter.h"
#include "report/WidgetExport.h"
#include "report/WidgetGridReport.h"
#include "report/WidgetReportPreview.h"
#include "sms/uSurem.h"
#include "store/CreateDB.h"
#include "store/StoreError.h"
#include "store/uDm.h"
#include "text/NumberFormat.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetGridLayout.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace kivotra {

namespace {

// Millimetres of the first page the charts take above the table.
constexpr double ChartsPrintHeight = 75;

// The result model belongs to the data module, not to this window, so done has to empty it;
// destroying the window would leave the rows loaded.
StoreModel &analyzeResult()
{
    return *TDm::instance()->QrAnalyze;
}

} // namespace

// The grid's titles: the set's captions over the result's field names.
class AnalyzeCaptions : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    void setSet(std::optional<AnalyzeSet> set)
    {
        m_set = set;
        // Makes the grid read its titles again. Without columns the range would end at -1, so
        // nothing is signalled.
        if (columnCount() > 0)
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The source model gives the raw field name under UserRole, and that name finds the
        // caption. Other roles pass through unchanged, which lets selectedColumn still ask for the
        // field name. A field the set does not list keeps the source's title.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_set) {
            const QString field = QIdentityProxyModel::headerData(section, orientation, Qt::UserRole).toString();
            if (const AnalyzeColumn *c = FindAnalyzeColumn(*m_set, field))
                return c->caption;
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    std::optional<AnalyzeSet> m_set;
};

// The menu entries that UpdateMenu switches on and off; the menus own them. sort and messages are
// the entries that open submenus, so disabling one shuts off its whole submenu.
struct TFrmAnalyze::Actions {
    QAction *filter, *filterClear, *hide, *showAll, *sort, *dmLabel, *saveLayout, *sum, *messages;
};

TFrmAnalyze::TFrmAnalyze(QWidget *parent)
    : QDialog(parent), ComboBox1(new QComboBox(this)), Edit1(new TDateBox(this)), Edit2(new TDateBox(this)),
      lblCount(new QLabel(QStringLiteral("자료수 : "), this)),
      btnMessage(new QPushButton(QStringLiteral("메세지"), this)), DBGrid1(new QTableView(this)),
      ListBox1(new QListWidget(this)), ProgressBar1(new QProgressBar(this)),
      btnChart(new QPushButton(QStringLiteral("그래프"), this)), ChartPane(new AnalyzeChartPane(this)),
      ChartSplitter(new QSplitter(Qt::Horizontal, this)), PopupMenu1(new QMenu(this)),
      m_actions(std::make_unique<Actions>()), m_captions(new AnalyzeCaptions(this))
{
    setObjectName(QStringLiteral("FrmAnalyze"));
    setWindowTitle(QStringLiteral("고객 분석"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(AnalyzeSetTexts());
    ComboBox1->setPlaceholderText(QStringLiteral("선택하세요"));
    // Adding items to an empty combo box selects the first one; -1 undoes that, so the placeholder
    // shows and RunQuerySet does nothing until a set is chosen.
    ComboBox1->setCurrentIndex(-1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    Edit1->setText(today);
    Edit2->setText(today);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    btnMessage->setObjectName(QStringLiteral("btnMessage"));
    auto *btnSave = new QPushButton(QStringLiteral("저장"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    auto *btnPrint = new QPushButton(QStringLiteral("출력"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    auto *btnClose = new QPushButton(QStringLiteral("닫기"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnChart->setObjectName(QStringLiteral("btnChart"));
    btnChart->setCheckable(true);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a date box would
    // then press one of them.
    for (QPushButton *b : {btnMessage, btnChart, btnSave, btnPrint, btnClose})
        b->setAutoDefault(false);
    ChartPane->hide();

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid sees the result only through the caption proxy. It is an identity proxy, so its
    // column numbers are also those of the result.
    m_captions->setSourceModel(&analyzeResult());
    DBGrid1->setModel(m_captions);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMaximumHeight(80);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Actions &a = *m_actions;
    a.filter = PopupMenu1->addAction(QStringLiteral("조건 지정"), this, &TFrmAnalyze::MenuFilterClick);
    a.filterClear = PopupMenu1->addAction(QStringLiteral("조건 해제"), this, &TFrmAnalyze::MenuFilterClearClick);
    PopupMenu1->addSeparator();
    a.hide = PopupMenu1->addAction(QStringLiteral("필드 숨기기"), this, &TFrmAnalyze::MenuHideClick);
    a.showAll = PopupMenu1->addAction(QStringLiteral("숨긴 필드 보이기"), this, &TFrmAnalyze::MenuShowAllClick);
    QMenu *sortMenu = PopupMenu1->addMenu(QStringLiteral("필드 정렬"));
    a.sort = sortMenu->menuAction();
    sortMenu->addAction(QStringLiteral("오름차순 정렬"), this, [this] { MenuSortClick(false); });
    sortMenu->addAction(QStringLiteral("내림차순 정렬 "), this, [this] { MenuSortClick(true); });
    PopupMenu1->addSeparator();
    a.dmLabel = PopupMenu1->addAction(QStringLiteral("DM라벨 출력"), this, &TFrmAnalyze::MenuDmLabelClick);
    a.saveLayout = PopupMenu1->addAction(QStringLiteral("필드 정보 저장"), this, &TFrmAnalyze::SaveLayout);
    a.sum = PopupMenu1->addAction(QStringLiteral("선택 필드 평균 합계"), this, &TFrmAnalyze::MenuSumClick);
    QMenu *messageMenu = PopupMenu1->addMenu(QStringLiteral("메세지 보내기"));
    a.messages = messageMenu->menuAction();
    messageMenu->addAction(QStringLiteral("슈어엠 문자 보내기"), this, &TFrmAnalyze::btnMessageClick);
    // The entries are brought up to date at each opening, since they depend on the set and the
    // current cell.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TFrmAnalyze::UpdateMenu);
    // A scroll area reports the click in viewport coordinates; mapping from the grid itself would
    // shift the menu by the headers.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->exec(DBGrid1->viewport()->mapToGlobal(at)); });

    auto *top = new QHBoxLayout;
    top->addWidget(ComboBox1, 1);
    top->addWidget(new QLabel(QStringLiteral("기간"), this));
    top->addWidget(Edit1);
    top->addWidget(new QLabel(QStringLiteral("~"), this));
    top->addWidget(Edit2);
    top->addWidget(lblCount);
    top->addStretch();
    for (QPushButton *b : {btnMessage, btnChart, btnSave, btnPrint, btnClose})
        top->addWidget(b);
    ChartSplitter->setObjectName(QStringLiteral("ChartSplitter"));
    ChartSplitter->addWidget(DBGrid1);
    ChartSplitter->addWidget(ChartPane);
    ChartPane->setMinimumWidth(480);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ChartSplitter, 1);
    layout->addWidget(ListBox1);
    layout->addWidget(ProgressBar1);

    // Choosing the same set again runs it again, with the period as it now stands.
    connect(ComboBox1, &QComboBox::activated, this, &TFrmAnalyze::ComboBox1Change);
    connect(btnMessage, &QPushButton::clicked, this, &TFrmAnalyze::btnMessageClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmAnalyze::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmAnalyze::btnPrintClick);
    connect(btnChart, &QPushButton::clicked, this, &TFrmAnalyze::btnChartClick);
    // reject ends in done, so the button gets the same cleanup as closing the window by other
    // means.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Enter on a focused button presses it, as in every entry window.
    new EntryKeys(this, EntryKeys::EnterOnly, {});
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Defined here because the unique pointer can delete Actions only where the struct is complete.
TFrmAnalyze::~TFrmAnalyze() = default;

// Gathers the window's state as it stands now. The fallback set only fills the field while none is
// chosen; RunQuerySet sets m_set before it asks.
AnalyzeRequest TFrmAnalyze::currentRequest() const
{
    return {m_set.value_or(AnalyzeSet::Customers),
            Edit1->text(),
            Edit2->text(),
            m_conditions.items(),
            m_sortField,
            m_descending};
}

void TFrmAnalyze::ComboBox1Change()
{
    // Conditions and sort name columns of the set they were made for, so they go before the new
    // run. Choosing the same set again drops them too.
    m_conditions.clear();
    refillConditions();
    m_sortField.clear();
    m_descending = false;
    RunQuerySet();
}

void TFrmAnalyze::RunQuerySet()
{
    const int index = ComboBox1->currentIndex();
    if (index < 0 || index >= AnalyzeSetCount)
        return;
    // The cast relies on the combo box listing the sets in enum order: index 2 is
    // AnalyzeSet::Sales.
    m_set = AnalyzeSet(index);
    btnMessage->setEnabled(ListsCustomers(*m_set));
    // Set before the query runs, so the titles of the new result are looked up in the right set.
    m_captions->setSet(m_set);
    const AnalyzeRequest request = currentRequest();
    // The preparation must come before the select. A failure at any step leaves m_open false, and
    // the commands that use m_run and m_query check isOpen first, so a half-updated pair is not
    // used.
    m_open = RunStoreOperation([&] {
        PrepareAnalyzeRun(Store(), request);
        m_run = request;
        m_query = BuildAnalyzeQuery(request);
        if (!analyzeResult().selectOrdered(m_query.sql, m_query.values, m_query.orderBy))
            throw StoreError(analyzeResult().lastError());
    });
    if (!m_open) {
        // Rows, count and charts of the previous run must not stay under the newly chosen set.
        analyzeResult().clear();
        lblCount->setText(QStringLiteral("자료수 : "));
        ChartPane->setCharts({});
        return;
    }
    // The order matters: defaults first, then the saved layout over them. The other way round, the
    // defaults would wipe out what was restored.
    applyDefaultLayout();
    RestoreLayout();
    lblCount->setText(QStringLiteral("자료수 : ") + FormatMoney(analyzeResult().rowCount()));
    refreshCharts();
}

void TFrmAnalyze::btnChartClick()
{
    ChartPane->setVisible(btnChart->isChecked());
    // isVisibleTo asks whether the pane itself is hidden and ignores whether the window is on
    // screen yet.
    if (ChartPane->isVisibleTo(this)) {
        // Half the width for the charts, whatever the grid asked for.
        const int width = ChartSplitter->width();
        // The second half takes the odd pixel: a width of 1001 splits into 500 and 501.
        ChartSplitter->setSizes({width / 2, width - width / 2});
    }
    // Runs made while the pane was hidden skipped their charts, so they are read now.
    refreshCharts();
}

void TFrmAnalyze::refreshCharts()
{
    // The charts read the run the grid shows; hidden, they cost nothing.
    if (!ChartPane->isVisibleTo(this) || !isOpen())
        return;
    const auto charts = RunStoreOperation([&] { return AnalyzeCharts(Store(), *m_set, m_query); });
    // A failed read yields an empty list, which removes the charts of an earlier run.
    ChartPane->setCharts(charts.value_or(QList<AnalyzeChart>{}));
}

// The key under which a set's layout is saved, such as "A고객 등록 현황". It contains the combo box
// text, so changing that text leaves layouts saved under the old one unfound. m_set must hold a
// value here; the callers check isOpen first.
QString TFrmAnalyze::layoutSection() const
{
    return QStringLiteral("A") + AnalyzeSetText(*m_set);
}

void TFrmAnalyze::applyDefaultLayout()
{
    // The header keeps moved and hidden sections across a new result of the
    // same width: each run starts from the set's own layout.
    QHeaderView *header = DBGrid1->horizontalHeader();
    // Puts the columns right from left to right. Once column c is placed, later moves start
    // further right and do not disturb it: the order 2, 0, 1 becomes 0, 2, 1 and then 0, 1, 2.
    for (int c = 0; c < header->count(); ++c) {
        header->setSectionHidden(c, false);
        header->moveSection(header->visualIndex(c), c);
        header->resizeSection(c, header->defaultSectionSize());
    }
}

void TFrmAnalyze::SaveLayout()
{
    if (isOpen())
        SaveGridLayout(*DBGrid1, layoutSection());
}

void TFrmAnalyze::RestoreLayout()
{
    if (isOpen())
        RestoreGridLayout(*DBGrid1, layoutSection());
}

void TFrmAnalyze::refillConditions()
{
    ListBox1->clear();
    ListBox1->addItems(m_conditions.lines());
}

// The field name and the title of the current cell's column. There is none without a current cell,
// as in a result with no rows, and the callers then do nothing.
std::optional<std::pair<QString, QString>> TFrmAnalyze::selectedColumn() const
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    const int c = current.column();
    return std::pair{m_captions->headerData(c, Qt::Horizontal, Qt::UserRole).toString(),
                     m_captions->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()};
}

bool TFrmAnalyze::isNumberColumn(const QString &field) const
{
    // False before a set is chosen and for a field the set does not list.
    const AnalyzeColumn *c = m_set ? FindAnalyzeColumn(*m_set, field) : nullptr;
    return c && c->numeric;
}

void TFrmAnalyze::UpdateMenu()
{
    const Actions &a = *m_actions;
    const auto column = selectedColumn();
    // A total needs a run, a current cell and a numeric column; unlike the entries below, it is
    // also offered for the totals sets.
    a.sum->setEnabled(isOpen() && column && isNumberColumn(column->first));
    a.saveLayout->setEnabled(true);
    // Without a set the remaining entries keep their state, and their handlers do their own
    // checks.
    if (!m_set)
        return;
    const bool customers = ListsCustomers(*m_set);
    for (QAction *action : {a.hide, a.showAll, a.filter, a.filterClear, a.sort, a.dmLabel, a.messages})
        action->setEnabled(customers);
}

void TFrmAnalyze::MenuFilterClick()
{
    const auto column = selectedColumn();
    if (!isOpen() || !ListsCustomers(*m_set) || !column)
        return;
    const auto &[field, title] = *column;
    // The current cell's value is offered as the start of the range.
    const QString start = DBGrid1->currentIndex().data(Qt::EditRole).toString();
    const AnalyzeSet set = *m_set;
    // The window hands the entered range to this callback, which turns it into a condition on the
    // column. The captures by reference hold because the window lives no longer than this
    // function.
    TFrmFillter window(
        title, start,
        [&](const QString &from, const QString &to) {
            m_conditions.add(MakeCondition(set, field, title, from, to));
        },
        this);
    showModal(window);
    refillConditions();
    // Runs again even when the window was closed without adding a condition.
    RunQuerySet();
}

// Drops the conditions but keeps the sort. With no set chosen, RunQuerySet returns at once.
void TFrmAnalyze::MenuFilterClearClick()
{
    m_conditions.clear();
    refillConditions();
    RunQuerySet();
}

// Hides the column in the grid only; the query and its result keep it, so showing it again needs
// no new run.
void TFrmAnalyze::MenuHideClick()
{
    if (const QModelIndex current = DBGrid1->currentIndex(); isOpen() && current.isValid())
        DBGrid1->setColumnHidden(current.column(), true);
}

void TFrmAnalyze::MenuShowAllClick()
{
    for (int c = 0; c < m_captions->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, false);
}

void TFrmAnalyze::MenuSortClick(bool descending)
{
    const auto column = selectedColumn();
    if (!isOpen() || !ListsCustomers(*m_set) || !column)
        return;
    // There is one sort at a time: a new one replaces the last, while the conditions stay.
    m_sortField = column->first;
    m_descending = descending;
    RunQuerySet();
}

void TFrmAnalyze::MenuSumClick()
{
    const auto column = selectedColumn();
    if (!isOpen() || !column || !isNumberColumn(column->first))
        return;
    // Works from the run's query and the field name, so which cells are marked in the grid makes
    // no difference beyond the current column.
    const auto total =
        RunStoreOperation([&] { return TotalAnalyzeColumn(Store(), *m_set, m_query, column->first); });
    if (!total)
        return;
    TFrmDspSum window(column->second, total->sum, total->average(), this);
    showModal(window);
}

void TFrmAnalyze::btnMessageClick()
{
    if (!isOpen() || !ListsCustomers(*m_set) || analyzeResult().rowCount() == 0)
        return;
    TFrmSurem window(this);
    // The recipients are read through the run's query opened anew, and the grid's row count sets
    // the scale of the progress bar. If the read fails, the message window is not shown.
    if (!RunStoreOperation([&] {
            window.FillRecipients(OpenAnalyzeRows(Store(), m_query), analyzeResult().rowCount(), ProgressBar1);
        }))
        return;
    showModal(window);
}

void TFrmAnalyze::MenuDmLabelClick()
{
    if (!isOpen() || !ListsCustomers(*m_set) || analyzeResult().rowCount() == 0)
        return;
    // The label query is built from the stored request, not from the window's present state, so
    // dates edited since the run do not change who gets a label. The row count passed on is the
    // grid's; it can exceed the labels, as refusals and repeated customers are left out.
    auto rows = RunStoreOperation([&] { return OpenAnalyzeRows(Store(), DmLabelQuery(m_run)); });
    if (rows)
        OpenDmLabels(std::move(*rows), analyzeResult().rowCount(), this);
}

void TFrmAnalyze::btnSaveClick()
{
    if (!isOpen())
        return;
    // The rows are opened only when the export calls back; this copy ties them to the run whose
    // columns were passed.
    const AnalyzeQuery query = m_query;
    report::ExportWithDialog(AnalyzeSetText(*m_set), AnalyzeExportColumns(*m_set, report::GridColumns(*DBGrid1)),
                             [&] { return AnalyzeReportRows(Store(), query); });
}

void TFrmAnalyze::btnPrintClick()
{
    if (!isOpen())
        return;
    try {
        // The charts shown beside the grid print above it, drawn as the page's own vectors.
        std::function<report::Band(double)> charts;
        // With the pane hidden or empty, charts stays an empty function and the document gets no
        // chart band.
        if (ChartPane->isVisibleTo(this) && !ChartPane->charts().isEmpty())
            charts = [pane = ChartPane](double width) {
                // The pane pointer is captured by value because the drawing can run after the
                // enclosing lambda has returned.
                const auto draw = [pane](QPainter &painter, const QRectF &box) { pane->render(painter, box); };
                // The band is 77 mm high: 75 for the charts and 2 left free above the table.
                return report::Band(ChartsPrintHeight + 2,
                                    {report::Drawing({0, 0, width, ChartsPrintHeight}, draw)});
            };
        report::PreviewReport(
            AnalyzePrintDocument(Store(), m_run, m_query, report::GridColumns(*DBGrid1), Clock::today(), charts),
            this);
    } catch (const report::ReportError &e) {
        prompt().message(e.message(), Prompter::Kind::Error);
    }
}

void TFrmAnalyze::done(int r)
{
    // Has to come first: the layout is read from the grid's header, which loses its columns when
    // the result is cleared, and SaveLayout does nothing once the run counts as closed.
    SaveLayout();
    analyzeResult().clear();
    m_open = false;
    try {
        // A failure here is only logged, so the window still closes.
        EndAnalyzeRun(Store());
    } catch (const StoreError &e) {
        // The table is this connection's own and goes with it anyway.
        qCWarning(lcStore) << "analysis scratch table not dropped:" << e.message();
    }
    QDialog::done(r);
}

} // namespace kivotra
