/*
 * Runs the attendance window: the staff list, the current member's attendance rows below it, and
 * the buttons that record check-ins and check-outs. A button takes the member's Num from the list,
 * loads the member anew from the store and lets aKey decide whether to record the moment or to
 * offer SelectTime for a forgotten one. RefreshAll then reloads both grids, while moving through
 * the list reloads only the lower one through ShowWorktime.
 */
#include "attendance/uCheck.h"

#include "attendance/Attendance.h"
#include "attendance/Staff.h"
#include "attendance/uCheckMessage.h"
#include "attendance/uCheckPrnSelect.h"
#include "attendance/uTimeSelect.h"
#include "foundation/Clock.h"
#include "foundation/Prompter.h"
#include "network/NetworkAddress.h"
#include "network/Sntp.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/StoreModel.h"
#include "widgets/WidgetListGrid.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kivotra {

namespace {

// Members who are checked in are drawn in blue on the normal background; a
// selected one takes the selection's own text colour, which stays readable
// on the selection's background.
class StaffDelegate : public QStyledItemDelegate {
public:
    StaffDelegate(StoreModel &model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call fills the option, palette included, so the blue has to be set after it.
        // The test reads the row's aKey whatever the column, which colours the whole line.
        QStyledItemDelegate::initStyleOption(option, index);
        if (IsCheckedIn(m_model.value(index.row(), QStringLiteral("aKey")).toLongLong())) {
            option->palette.setColor(QPalette::Text, Qt::blue);
        }
    }

private:
    StoreModel &m_model;
};

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumSize(72, 40);
    return b;
}

QTableView *grid(QWidget *parent, const char *name, StoreModel *model)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    view->verticalHeader()->hide();
    return view;
}

} // namespace

TFrmCheck::TFrmCheck(QWidget *parent)
    : QDialog(parent), DbDamdang(new StoreModel(QStringLiteral("Damdang1"), this)),
      DbWorktime(new StoreModel(QStringLiteral("Worktime"), this)), Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmCheck"));
    setWindowTitle(QStringLiteral("근태 관리"));
    DBGrid1 = grid(this, "DBGrid1", DbDamdang);
    // A view does not own its delegate, so the grid is given as the parent that deletes it.
    DBGrid1->setItemDelegate(new StaffDelegate(*DbDamdang, DBGrid1));
    DBGrid2 = grid(this, "DBGrid2", DbWorktime);
    lblClock = new QLabel(this);
    lblClock->setObjectName(QStringLiteral("lblClock"));
    QFont clockFont = lblClock->font();
    clockFont.setPointSize(18);
    clockFont.setBold(true);
    lblClock->setFont(clockFont);
    btnCheckIn = toolButton(this, "btnCheckIn", QStringLiteral("출근"));
    btnCheckOut = toolButton(this, "btnCheckOut", QStringLiteral("퇴근"));
    FlatSpeedButton1 = toolButton(this, "FlatSpeedButton1", QStringLiteral("출력"));
    btnQuit = toolButton(this, "btnQuit", QStringLiteral("닫기"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(lblClock);
    bar->addStretch();
    for (QToolButton *b : {btnCheckIn, btnCheckOut, FlatSpeedButton1, btnQuit})
        bar->addWidget(b);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *lower = new QVBoxLayout(Panel2);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->addWidget(DBGrid2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Panel2);
    resize(760, 600);

    DbDamdang->selectTable({}, {}, {QStringLiteral("Num")});
    m_staff = new ListGrid(*DBGrid1, *DbDamdang, {{}, {}, {}, {}, [this] { reject(); }},
                           {{}, QStringLiteral("CheckStaffGrid"), QStringLiteral("dName")});
    m_staff->restoreLayout();
    m_staff->refresh();
    // Connected only now because ShowWorktime reads m_staff, which must exist by then; the lower
    // grid gets its first rows from the direct call further down.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmCheck::ShowWorktime);
    connect(DbDamdang, &QAbstractItemModel::modelReset, this, &TFrmCheck::ShowWorktime);
    connect(btnCheckIn, &QToolButton::clicked, this, &TFrmCheck::btnCheckInClick);
    connect(btnCheckOut, &QToolButton::clicked, this, &TFrmCheck::btnCheckOutClick);
    connect(FlatSpeedButton1, &QToolButton::clicked, this, &TFrmCheck::FlatSpeedButton1Click);
    connect(btnQuit, &QToolButton::clicked, this, &QDialog::accept);
    // Both accept and reject end in finished, so the layout is saved whichever way the window
    // closes.
    connect(this, &QDialog::finished, m_staff, &ListGrid::saveLayout);
    connect(Timer1, &QTimer::timeout, this, &TFrmCheck::ShowClock);
    Timer1->start(1000);
    // The timer first fires after a second, so the clock is drawn once by hand.
    ShowClock();
    ShowWorktime();
    FormCreate();
}

void TFrmCheck::FormCreate()
{
    // The clock is set from the time server as at login, off the window's
    // thread so the window answers while the request waits; a failure only
    // leaves the clock as it was.
    const QString host = ReadTimeServerHost();
    if (host.isEmpty() || !HasNetworkAddress())
        return;
    const quint16 port = ReadTimeServerPort();
    // The lambda copies host and port and the thread has no parent, so the request does not depend
    // on the window and may outlast it. The thread object deletes itself when the request is over.
    QThread *request = QThread::create([host, port] { SynchronizeClock(host, port); });
    connect(request, &QThread::finished, request, &QObject::deleteLater);
    request->start();
}

void TFrmCheck::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A window 600 pixels high gives the panel 300 and the rest to the staff list; below 380 the
    // panel stays at 80.
    Panel2->setFixedHeight(qMax(80, event->size().height() - 300));
}

void TFrmCheck::ShowClock()
{
    lblClock->setText(Clock::now().toString(MomentFormat));
}

void TFrmCheck::ShowWorktime()
{
    // With no current row the query still runs, with a null code, so the previous member's rows do
    // not stay in view.
    const int row = m_staff->currentRow();
    const QString code = row >= 0 ? DbDamdang->value(row, QStringLiteral("Code")).toString() : QString();
    // Newest first, as the index on code and date (descending) lists them.
    DbWorktime->selectTable(QStringLiteral("Code = ?"), {code},
                            {QStringLiteral("Gdate DESC"), QStringLiteral("Num DESC")});
    for (int c = 0; c < DbWorktime->columnCount(); ++c)
        DBGrid2->setColumnHidden(c, DbWorktime->isHidden(c));
    // A check-in or check-out is a whole date and time: one line of it.
    const int momentWidth = DBGrid2->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 16;
    for (const QString &field : {QStringLiteral("InTime"), QStringLiteral("OutTime")})
        DBGrid2->setColumnWidth(DbWorktime->column(field), momentWidth);
}

void TFrmCheck::RefreshAll(qint64 staffNum)
{
    m_staff->refresh(staffNum);
    // Called directly so that the attendance rows are read again even when the same member stays
    // current.
    ShowWorktime();
}

void TFrmCheck::Greet(const QString &name, const QDateTime &moment, const QString &greeting)
{
    TFrmCheckMessage message(this);
    message.Panel1->setText(name + QStringLiteral(" 님"));
    message.Panel2->setText(moment.toString(MomentFormat));
    message.Panel3->setText(greeting);
    // Returns when the greeting has closed, so the caller's next step waits for it.
    showModal(message);
}

void TFrmCheck::SelectTime(qint64 staffNum)
{
    TFrmTimeSelect select(staffNum, this);
    showModal(select);
    RefreshAll(staffNum);
}

void TFrmCheck::btnCheckInClick()
{
    const qint64 num = m_staff->currentNum();
    StaffMember member;
    // The member is read from the store, not from the grid, because another counter may have
    // changed aKey since the list was filled. A failed read and a member who is gone both come out
    // as false.
    if (num == 0 || !RunStoreOperation([&] { return LoadStaff(Store(), num, member); }).value_or(false))
        return;
    // An open row has to be closed first: SelectTime records the missing check-out, and the new
    // check-in takes another press of the button.
    if (IsCheckedIn(member.aKey)) {
        if (prompt().confirm(QStringLiteral("퇴근 체크를 하지 않았습니다.\r\r 퇴근처리를 하시겠습니까?")))
            SelectTime(num);
        return;
    }
    const QDateTime now = Clock::now();
    const bool done = RunStoreOperation([&] { CheckIn(Store(), num, now); });
    // Done after a failure too, so the list shows what the store holds; the greeting is for a
    // recorded check-in only.
    RefreshAll(num);
    if (done)
        Greet(member.dName, now, QStringLiteral("즐거운 하루 보내세요"));
}

void TFrmCheck::btnCheckOutClick()
{
    const qint64 num = m_staff->currentNum();
    StaffMember member;
    if (num == 0 || !RunStoreOperation([&] { return LoadStaff(Store(), num, member); }).value_or(false))
        return;
    // The reverse case: SelectTime records the missing check-in, and the check-out is left to
    // another press.
    if (!IsCheckedIn(member.aKey)) {
        if (prompt().confirm(QStringLiteral("출근 체크를 하지 않았습니다.\r\r출근 체크를 하시겠습니까?")))
            SelectTime(num);
        return;
    }
    // The moment of the button, not of the greeting's end.
    const QDateTime now = Clock::now();
    Greet(member.dName, now, QStringLiteral("안녕히 가십시요"));
    const auto result = RunStoreOperation([&] { return CheckOut(Store(), num, now); });
    // A failed operation leaves result empty, which equals no CheckOutResult, so it brings up no
    // warning about the check-in time.
    if (result == CheckOutResult::InTimeUnknown)
        prompt().message(InTimeUnknownMessage, Prompter::Kind::Warning);
    RefreshAll(num);
}

void TFrmCheck::FlatSpeedButton1Click()
{
    const int row = m_staff->currentRow();
    TFrmCheckPrnSelect select(row >= 0 ? DbDamdang->value(row, QStringLiteral("dName")).toString() : QString(),
                              this);
    showModal(select);
}

} // namespace kivotra
