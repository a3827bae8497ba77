/*
 * Edits one customer as a map of field names to values. showDraft fills the boxes from m_draft,
 * takeDraft reads them back, and saveDraft passes the result to SaveCustomer together with
 * m_stored, the state last loaded or saved. m_editedAmounts notes which amount boxes were typed
 * in, so that the others keep their stored value. Changing a calendar list computes this year's
 * date, Enter in the postal box opens the address look-up, and renumbering saves the form first.
 * The Num in the draft is what EditCustomer returns.
 */
#include "customers/uGoInput.h"
#include "ui_uGoInput.h"

#include "customers/CustomerDraft.h"
#include "customers/uGonoEdit.h"
#include "foundation/Clock.h"
#include "foundation/ProcessState.h"
#include "foundation/Prompter.h"
#include "postal/PostalLookup.h"
#include "postal/uPostFind.h"
#include "store/CreateDB.h"
#include "store/uDm.h"
#include "users/UserRights.h"
#include "widgets/WidgetEntryKeys.h"
#include "widgets/WidgetFieldSize.h"
#include "widgets/WidgetModal.h"
#include "widgets/WidgetStoreOperation.h"

#include <QIntValidator>
#include <QKeyEvent>
#include <QSqlError>

namespace kivotra {

namespace {

QString textOf(const QVariantMap &draft, const char *field)
{
    return draft.value(QLatin1String(field)).toString();
}

// A list box shows a stored text that is not among its items as typed text.
void showListText(QComboBox *list, const QString &text)
{
    // Index -1 clears the previous choice before the text is set; setEditText() has an effect on
    // editable lists only.
    const int item = list->findText(text);
    list->setCurrentIndex(item);
    if (item < 0)
        list->setEditText(text);
}

// Whole numbers typed into a plain box; an empty box stores no value.
QVariant wholeNumber(const QString &text)
{
    bool ok = false;
    // " 42 " gives 42, while an empty box or a lone "-" gives an invalid QVariant rather than 0.
    const int n = text.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

} // namespace

std::optional<qint64> TFrmGoInput::EditCustomer(QWidget *parent, const QVariantMap &draft, TakenNumber taken)
{
    TFrmGoInput form(draft, parent, taken);
    showModal(form);
    // The result comes from the draft and not from how the window was closed: a draft that arrived
    // with a Num gives it back after Cancel too.
    return form.storedNum();
}

std::optional<qint64> TFrmGoInput::EditCustomer(QWidget *parent, qint64 num)
{
    const std::optional<QVariantMap> draft = LoadCustomer(Store(), num);
    if (!draft)
        return std::nullopt;
    return EditCustomer(parent, *draft);
}

// Both copies start out equal; m_draft then follows the boxes, while m_stored moves on when a save
// succeeds. The window flags leave a title bar without a close button.
TFrmGoInput::TFrmGoInput(const QVariantMap &draft, QWidget *parent, TakenNumber taken)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::TFrmGoInput),
      m_draft(draft), m_stored(draft), m_taken(taken)
{
    ui->setupUi(this);

    // Qt has no hint that asks for Hangul; the Hangul boxes keep the default
    // hints, which leave the input method's language as the operator set it.
    for (QWidget *latin : {static_cast<QWidget *>(ui->edtGono), static_cast<QWidget *>(ui->edtEmail)})
        latin->setInputMethodHints(Qt::ImhPreferLatin);
    for (QWidget *hangul : {static_cast<QWidget *>(ui->edtGName), static_cast<QWidget *>(ui->DBEdit10),
                            static_cast<QWidget *>(ui->edtJuso2), static_cast<QWidget *>(ui->edtMemo)})
        hangul->setInputMethodHints(Qt::ImhNone);
    // The validators restrain typing. Text set from code isn't checked, and a half-typed "-" can
    // remain, so takeDraft still converts these boxes through wholeNumber.
    ui->edtNai->setValidator(new QIntValidator(ui->edtNai));
    ui->edtIssueCnt->setValidator(new QIntValidator(ui->edtIssueCnt));
    LimitToFields(QStringLiteral("Gomast"),
                  {{ui->edtGono, "Gono"},
                   {ui->edtGName, "gName"},
                   {ui->edtTel1, "Tel1"},
                   {ui->edtHP, "HP"},
                   {ui->edtYbirthDay, "YbirthDay"},
                   {ui->edtYMarryDay, "YMarryDay"},
                   {ui->edtCarNo1, "CarNo1"},
                   {ui->edtCarNo2, "CarNo2"},
                   {ui->DBEdit10, "Zipcode"},
                   {ui->edtJuso1, "Juso1"},
                   {ui->edtJuso2, "Juso2"},
                   {ui->edtEmail, "Email"},
                   {ui->edtFirstDate, "FirstDate"},
                   {ui->edtLastDate, "LastDate"}});
    // A list that isn't editable has no line edit, and its text can't be typed, so there is
    // nothing to limit.
    for (const auto &[list, field] :
         {std::pair{ui->cbxGLevel, "gLevel"}, {ui->cbxSex, "Sex"}, {ui->cbxDmyn, "Dmyn"}})
        if (list->lineEdit())
            LimitToField(*list->lineEdit(), QStringLiteral("Gomast"), QLatin1String(field));

    // Arrows move between the edit boxes; in the lists they choose an item.
    // The memo takes Enter as a line break.
    const QList<QWidget *> boxes{ui->edtGono,
                                 ui->edtGName,
                                 ui->edtTel1,
                                 ui->edtHP,
                                 ui->edtBirthDay->lineEdit(),
                                 ui->edtYbirthDay,
                                 ui->edtNai,
                                 ui->edtMarryDay->lineEdit(),
                                 ui->edtYMarryDay,
                                 ui->edtCarNo1,
                                 ui->edtCarNo2,
                                 ui->DBEdit10,
                                 ui->edtJuso1,
                                 ui->edtJuso2,
                                 ui->edtEmail,
                                 ui->edtOutpay,
                                 ui->edtMiPay,
                                 ui->edtBonusJanPay,
                                 ui->edtIncount,
                                 ui->edtFirstDate,
                                 ui->edtLastDate,
                                 ui->edtIssueCnt};
    new EntryKeys(this, EntryKeys::EnterAndArrows, boxes,
                  {[this] { BtnOkClick(); }, [this] { BtnCancelClick(); }});
    new EntryKeys(this, EntryKeys::EnterOnly,
                  {ui->cbxGLevel, ui->DBComboBox1, ui->DBComboBox2, ui->cbxSex, ui->cbxDmyn});
    // Installed after the entry keys, so that it sees Enter first.
    ui->DBEdit10->installEventFilter(this);
    // textEdited is emitted when the operator changes the text and not for setText(), so filling
    // the form doesn't mark an amount as edited.
    for (TNumFloatEdit *amount : {ui->edtOutpay, ui->edtMiPay, ui->edtBonusJanPay, ui->edtIncount})
        connect(amount, &QLineEdit::textEdited, this, [this, amount] { m_editedAmounts.insert(amount); });

    connect(ui->BtnOk, &QPushButton::clicked, this, &TFrmGoInput::BtnOkClick);
    connect(ui->BtnCancel, &QPushButton::clicked, this, &TFrmGoInput::BtnCancelClick);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TFrmGoInput::SpeedButton1Click);
    connect(ui->DBComboBox1, &QComboBox::currentTextChanged, this, &TFrmGoInput::DBComboBox1Change);
    connect(ui->DBComboBox2, &QComboBox::currentTextChanged, this, &TFrmGoInput::DBComboBox2Change);

    // Runs after the connections are made, which is why showDraft blocks the signals of the two
    // calendar lists.
    showDraft();
    setFixedSize(sizeHint());
}

TFrmGoInput::~TFrmGoInput()
{
    delete ui;
}

std::optional<qint64> TFrmGoInput::storedNum() const
{
    const qint64 num = m_draft.value(QStringLiteral("Num")).toLongLong();
    // A draft without Num reads as 0, which means that the customer has no row yet.
    return num > 0 ? std::optional<qint64>(num) : std::nullopt;
}

void TFrmGoInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only when the form opens: coming back from the picker or the renumber
    // dialog leaves the focus and any dates typed so far where they were.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TFrmGoInput::FormActivate()
{
    // A disabled box can't be typed in, so it doesn't enter m_editedAmounts and takeDraft leaves
    // the stored balance untouched.
    if (!MayUse(state().CurrentUserLevel, UserFunction::EditPointBalance))
        ui->edtBonusJanPay->setEnabled(false);
    ui->PageControl1->setCurrentIndex(0);
    ui->edtGName->setFocus();
}

void TFrmGoInput::showDraft()
{
    // Filling these lists would otherwise run the change handlers and compute dates and age while
    // the form is half filled; the stored ones are to be shown as they are. The blockers end with
    // this method.
    const QSignalBlocker blockBirth(ui->DBComboBox1);
    const QSignalBlocker blockMarry(ui->DBComboBox2);
    ui->edtGono->setText(textOf(m_draft, "Gono"));
    ui->edtGName->setText(textOf(m_draft, "gName"));
    showListText(ui->cbxGLevel, textOf(m_draft, "gLevel"));
    ui->edtTel1->setText(textOf(m_draft, "Tel1"));
    ui->edtHP->setText(textOf(m_draft, "HP"));
    ui->edtBirthDay->setText(textOf(m_draft, "BirthDay"));
    showListText(ui->DBComboBox1, textOf(m_draft, "BEm"));
    ui->edtYbirthDay->setText(textOf(m_draft, "YbirthDay"));
    ui->edtNai->setText(textOf(m_draft, "Nai"));
    ui->edtMarryDay->setText(textOf(m_draft, "MarryDay"));
    showListText(ui->DBComboBox2, textOf(m_draft, "MEm"));
    ui->edtYMarryDay->setText(textOf(m_draft, "YMarryDay"));
    showListText(ui->cbxSex, textOf(m_draft, "Sex"));
    ui->edtCarNo1->setText(textOf(m_draft, "CarNo1"));
    ui->edtCarNo2->setText(textOf(m_draft, "CarNo2"));
    ui->DBEdit10->setText(textOf(m_draft, "Zipcode"));
    ui->edtJuso1->setText(textOf(m_draft, "Juso1"));
    ui->edtJuso2->setText(textOf(m_draft, "Juso2"));
    ui->edtEmail->setText(textOf(m_draft, "Email"));
    showListText(ui->cbxDmyn, textOf(m_draft, "Dmyn"));
    ui->edtOutpay->setValue(m_draft.value(QStringLiteral("Outpay")).toDouble());
    ui->edtMiPay->setValue(m_draft.value(QStringLiteral("MiPay")).toDouble());
    ui->edtBonusJanPay->setValue(m_draft.value(QStringLiteral("BonusJanPay")).toDouble());
    ui->edtIncount->setValue(m_draft.value(QStringLiteral("Incount")).toDouble());
    ui->edtFirstDate->setText(textOf(m_draft, "FirstDate"));
    ui->edtLastDate->setText(textOf(m_draft, "LastDate"));
    ui->edtIssueCnt->setText(textOf(m_draft, "IssueCnt"));
    ui->edtMemo->setPlainText(textOf(m_draft, "Memo"));
    // The boxes now show the draft itself, so earlier marks no longer apply.
    m_editedAmounts.clear();
}

void TFrmGoInput::takeDraft()
{
    // Writes into the existing map, so fields without a box, Num among them, are carried through
    // to the save.
    auto set = [this](const char *field, const QVariant &value) { m_draft.insert(QLatin1String(field), value); };
    set("Gono", ui->edtGono->text());
    set("gName", ui->edtGName->text());
    set("gLevel", ui->cbxGLevel->currentText());
    set("Tel1", ui->edtTel1->text());
    set("HP", ui->edtHP->text());
    set("BirthDay", ui->edtBirthDay->text());
    set("BEm", ui->DBComboBox1->currentText());
    set("YbirthDay", ui->edtYbirthDay->text());
    set("Nai", wholeNumber(ui->edtNai->text()));
    set("MarryDay", ui->edtMarryDay->text());
    set("MEm", ui->DBComboBox2->currentText());
    set("YMarryDay", ui->edtYMarryDay->text());
    set("Sex", ui->cbxSex->currentText());
    set("CarNo1", ui->edtCarNo1->text());
    set("CarNo2", ui->edtCarNo2->text());
    set("Zipcode", ui->DBEdit10->text());
    set("Juso1", ui->edtJuso1->text());
    set("Juso2", ui->edtJuso2->text());
    set("Email", ui->edtEmail->text());
    set("Dmyn", ui->cbxDmyn->currentText());
    // The boxes show whole won; an amount the operator left alone keeps its
    // stored fraction of a point.
    const std::pair<const char *, TNumFloatEdit *> amounts[] = {{"Outpay", ui->edtOutpay},
                                                                {"MiPay", ui->edtMiPay},
                                                                {"BonusJanPay", ui->edtBonusJanPay},
                                                                {"Incount", ui->edtIncount}};
    // A stored balance of 120.5 stays 120.5 while its box is untouched; once the operator types
    // 130, it becomes 130.0.
    for (const auto &[field, box] : amounts)
        if (m_editedAmounts.contains(box))
            set(field, static_cast<double>(box->Value()));
    set("FirstDate", ui->edtFirstDate->text());
    set("LastDate", ui->edtLastDate->text());
    set("IssueCnt", wholeNumber(ui->edtIssueCnt->text()));
    set("Memo", ui->edtMemo->toPlainText());
}

bool TFrmGoInput::saveDraft()
{
    takeDraft();
    // Kept from before the save, because SaveCustomer may put a different number into m_draft.
    const QString shownNumber = ui->edtGono->text();
    // On failure m_stored and the edit marks stay as they were, so the next attempt starts from
    // the same stored state and still writes the typed amounts.
    if (!RunStoreOperation([&] { SaveCustomer(Store(), m_draft, m_stored, m_taken); }))
        return false;
    // The form can stay open after a save, as it does when renumbering, so the next save must be
    // given the row as it is now.
    m_stored = m_draft;
    m_editedAmounts.clear();
    // If the box showed "0042" and the draft came back with "0043", the box is corrected and the
    // operator is told both numbers.
    if (textOf(m_draft, "Gono") != shownNumber) {
        ui->edtGono->setText(textOf(m_draft, "Gono"));
        prompt().message(NumberReplacedMessage(shownNumber, textOf(m_draft, "Gono")));
    }
    return true;
}

void TFrmGoInput::BtnOkClick()
{
    // A failed save leaves the form open with everything that was typed.
    if (saveDraft())
        accept();
}

void TFrmGoInput::BtnCancelClick()
{
    reject();
}

void TFrmGoInput::SpeedButton1Click()
{
    // Renumbering works on the number in the store, so a new or changed customer has to be saved
    // first. That save stands even if the operator cancels the form afterwards.
    if (!saveDraft())
        return;
    if (const auto moved = TFrmGonoEdit::Renumber(this, textOf(m_draft, "Gono"))) {
        // The number is read back from the store rather than taken from the dialog's answer. Num
        // must be in the draft by now, since storedNum() is dereferenced without a check.
        if (const auto stored = LoadCustomer(Store(), *storedNum())) {
            // Only Gono is copied, and into both maps: the draft would otherwise carry the old
            // number, and m_stored would no longer describe the row.
            m_draft.insert(QStringLiteral("Gono"), stored->value(QStringLiteral("Gono")));
            m_stored.insert(QStringLiteral("Gono"), stored->value(QStringLiteral("Gono")));
            ui->edtGono->setText(textOf(m_draft, "Gono"));
        }
    }
}

void TFrmGoInput::DBComboBox1Change()
{
    const QString birthday = ui->edtBirthDay->text();
    // When no date can be worked out from the text and the calendar, the boxes keep what they
    // hold, including anything typed by hand.
    if (const auto thisYear = TypedDateThisYear(birthday, ui->DBComboBox1->currentText())) {
        ui->edtYbirthDay->setText(*thisYear);
        ui->edtNai->setText(QString::number(KoreanAge(birthday, Clock::today().year())));
    }
}

void TFrmGoInput::DBComboBox2Change()
{
    if (const auto thisYear = TypedDateThisYear(ui->edtMarryDay->text(), ui->DBComboBox2->currentText()))
        ui->edtYMarryDay->setText(*thisYear);
}

void TFrmGoInput::LookupPostalCode()
{
    const QString text = ui->DBEdit10->text();
    // Some entries need no look-up; Enter then moves on to the next box.
    if (PostalEntryOf(text) == PostalEntry::Next) {
        focusNextChild();
        return;
    }
    TDm *dm = TDm::instance();
    if (!OpenPostalMatches(*dm, text)) {
        prompt().message(dm->QrAnalyze->lastError().text(), Prompter::Kind::Error);
        return;
    }
    if (dm->QrAnalyze->rowCount() == 0) {
        // The query is shared with other windows, so each way out after a successful search
        // empties it.
        dm->QrAnalyze->clear();
        prompt().message(QStringLiteral("자료가 없습니다."));
        return;
    }
    // The picker shows the rows of the shared query and gives back a row number, so the address
    // must be read before the query is cleared. Closing the picker without a choice leaves the
    // boxes alone.
    if (const auto row = TFrmPostFind::Choose(this, *dm->QrAnalyze)) {
        const PostalAddress address = PostalAddressAt(*dm->QrAnalyze, *row);
        ui->edtJuso1->setText(address.Juso1);
        ui->edtJuso2->setText(address.Juso2);
        ui->DBEdit10->setText(address.Zipcode);
        ui->edtJuso2->setFocus();
        // Puts the cursor behind the text without selecting it, so that typing adds to the address
        // instead of replacing it.
        ui->edtJuso2->end(false);
    }
    dm->QrAnalyze->clear();
}

bool TFrmGoInput::eventFilter(QObject *watched, QEvent *event)
{
    // DBEdit10KeyPress: Enter in the postal-code box looks the code up.
    if (watched == ui->DBEdit10 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return is the main key and Enter the one on the number pad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            LookupPostalCode();
            // Stops the key here; passed on, it would also reach the entry keys and move the
            // focus.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kivotra
