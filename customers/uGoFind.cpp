/*
 * Lets the operator find one customer, either directly by number or by choosing from a grid of
 * partial matches. btnFindClick sends a number to findByNumber and every other condition through
 * OpenCustomerMatches, whose rows sit in the shared QrAnalyze model that the grid shows. Both
 * paths end in FindCustomerByGono, which sets m_found; the window accepts once that holds a value,
 * and FindCustomer hands it to the caller. The shared model is emptied when the window finishes.
 */
#include "customers/uGoFind.h"
#include "store/ShopSetup.h"
#include "ui_uGoFind.h"

#include "customers/CustomerRecords.h"
#include "customers/CustomerSearch.h"
#include "foundation/Prompter.h"
#include "settings/Settings.h"
#include "store/CreateDB.h"
#include "store/uDm.h"
#include "widgets/WidgetCaptionProxy.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlError>

namespace kivotra {

std::optional<qint64> TFrmGoFind::FindCustomer(QWidget *parent)
{
    TFrmGoFind window(parent);
    showModal(window);
    return window.foundNum();
}

TFrmGoFind::TFrmGoFind(QWidget *parent)
    : QDialog(parent), ui(new Ui::TFrmGoFind), m_options(new QButtonGroup(this))
{
    ui->setupUi(this);
    const QList<QRadioButton *> options{ui->optHomePhone, ui->optMobile, ui->optName, ui->optCarNo, ui->optGono};
    // A button's id is its place in the list, and btnFindClick casts that id to SearchOption, so
    // the list must keep the order of the enum.
    for (int i = 0; i < options.size(); ++i)
        m_options->addButton(options[i], i);
    ui->Edit1->setInputMethodHints(Qt::ImhNone); // Hangul names are typed here
    auto *grid = new CaptionProxy({QStringLiteral("고객번호"), QStringLiteral("성명"), QStringLiteral("자택전화"),
                                   QStringLiteral("이동전화"), QStringLiteral("차량번호")},
                                  this);
    grid->setSourceModel(TDm::instance()->QrAnalyze);
    ui->DBGrid1->setModel(grid);

    ui->Edit1->installEventFilter(this);
    ui->DBGrid1->installEventFilter(this);
    connect(ui->btnFind, &QPushButton::clicked, this, &TFrmGoFind::btnFindClick);
    connect(ui->btnSelect, &QPushButton::clicked, this, &TFrmGoFind::btnSelectClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TFrmGoFind::btnCancelClick);
    connect(ui->DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmGoFind::btnSelectClick);
    connect(m_options, &QButtonGroup::idClicked, this, &TFrmGoFind::RadioGroup1Click);
}

TFrmGoFind::~TFrmGoFind()
{
    delete ui;
}

void TFrmGoFind::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrmGoFind::FormShow()
{
    const int option = ReadGoFind();
    // A saved value outside 0 to 4, such as -1 or 7, falls back to the first condition. Checking
    // the button from code doesn't emit idClicked.
    m_options->button(option >= 0 && option < SearchOptionCount ? option : 0)->setChecked(true);
    ui->Edit1->setFocus();
}

void TFrmGoFind::RadioGroup1Click()
{
    ui->Edit1->setFocus();
}

bool TFrmGoFind::btnFindClick()
{
    const QString text = CleanSearchText(ui->Edit1->text());
    // The cleaned text goes back into the box, so the operator sees exactly what was searched.
    ui->Edit1->setText(text);
    if (text.isEmpty())
        return false;
    const auto option = static_cast<SearchOption>(m_options->checkedId());
    if (option == SearchOption::CustomerNumber) {
        findByNumber(text);
        return true;
    }
    TDm *dm = TDm::instance();
    if (!OpenCustomerMatches(*dm, option, text)) {
        prompt().message(dm->QrAnalyze->lastError().text(), Prompter::Kind::Error);
        return false;
    }
    return showMatches();
}

void TFrmGoFind::findByNumber(const QString &text)
{
    // Two levels of "nothing": the outer optional is empty when the store operation failed, the
    // inner one when the text isn't a whole number. With a ReadEnd of 6, "42" is looked up as
    // "000042".
    const std::optional<std::optional<QString>> gono =
        RunStoreOperation([&] { return CustomerNumberOf(text, int(LoadShopSetup(Store()).ReadEnd)); });
    if (!gono)
        return;
    if (!*gono) {
        prompt().message(QStringLiteral("고객번호를 잘못 입력하였습니다."));
        return;
    }
    if (!RunStoreOperation([&] { m_found = FindCustomerByGono(Store(), **gono); }))
        return;
    if (m_found)
        accept();
    else
        prompt().message(QStringLiteral("등록된 고객번호가 없습니다"));
}

bool TFrmGoFind::showMatches()
{
    const int charWidth = ui->DBGrid1->fontMetrics().averageCharWidth();
    // Column widths in characters, turned into pixels with 8 to spare: at an average of 7 pixels
    // the first column gets 8 * 7 + 8 = 64.
    const int widths[] = {8, 10, 15, 15, 20};
    for (int column = 0; column < 5; ++column)
        ui->DBGrid1->setColumnWidth(column, widths[column] * charWidth + 8);
    if (TDm::instance()->QrAnalyze->rowCount() == 0) {
        prompt().message(QStringLiteral("찾는 고객이 없습니다."));
        return false;
    }
    // With the first match current and the grid focused, Enter chooses it at once.
    ui->DBGrid1->setCurrentIndex(ui->DBGrid1->model()->index(0, 0));
    ui->DBGrid1->setFocus();
    return true;
}

void TFrmGoFind::btnSelectClick()
{
    StoreModel *results = TDm::instance()->QrAnalyze;
    // The button works before any search too, when the shared model may be empty or hold columns
    // of some other query.
    if (results->rowCount() == 0 || results->column(QStringLiteral("Gono")) < 0)
        return;
    const QModelIndex current = ui->DBGrid1->currentIndex();
    // The index belongs to the caption proxy while the value is read from QrAnalyze, so the row
    // numbers of both must agree. Without a current row the first one is taken.
    const QString gono = results->value(current.isValid() ? current.row() : 0, QStringLiteral("Gono")).toString();
    // The result rows carry no Num, so it is looked up by number now. A customer deleted since the
    // search leaves m_found empty and the window open.
    if (!RunStoreOperation([&] { m_found = FindCustomerByGono(Store(), gono); }))
        return;
    if (m_found)
        accept();
}

void TFrmGoFind::btnCancelClick()
{
    reject();
}

void TFrmGoFind::done(int result)
{
    // accept(), reject() and closing the window all come through done(), which makes this the one
    // place for saving the condition and emptying the results.
    FormClose();
    QDialog::done(result);
}

void TFrmGoFind::FormClose()
{
    // checkedId() is -1 when no button is checked; 0 is saved then.
    WriteGoFind(m_options->checkedId() < 0 ? 0 : m_options->checkedId());
    TDm::instance()->QrAnalyze->clear();
}

bool TFrmGoFind::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == ui->Edit1 && enter) {
        // A search that found nothing keeps its text for correcting.
        if (btnFindClick())
            ui->Edit1->clear();
        // Consuming the key keeps Enter from also reaching QDialog, which would press its default
        // button.
        return true;
    }
    if (watched == ui->DBGrid1 && enter) {
        btnSelectClick();
        return true;
    }
    if ((watched == ui->Edit1 || watched == ui->DBGrid1) && key == Qt::Key_Escape) {
        btnCancelClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kivotra
