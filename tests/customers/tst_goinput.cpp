/*
 * Drives the customer entry form, the renumber dialog and the postal code picker as a user would,
 * then checks both what the windows show and what reaches the tables. The form is opened either on
 * a draft map, which has no row yet, or on the id of a stored customer, and gives back an id when
 * a customer was kept. Windows can open from within the form, so one hook sends each to its own
 * steps, and the inner steps finish before the outer ones go on. Each test has its own store,
 * while the clock, the user level and the hook are shared state that is set again around it.
 */
#include "customers/CustomerDraft.h"
#include "customers/CustomerRecords.h"
#include "customers/uGoInput.h"
#include "customers/uGonoEdit.h"
#include "foundation/Clock.h"
#include "foundation/ProcessState.h"
#include "postal/uPostFind.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/uDm.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetModal.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace kivotra;
using namespace kivotra::test;

namespace {
QLineEdit *edit(QDialog &dialog, const char *name)
{
    return child<QLineEdit>(dialog, name);
}

// Drives the modal windows opened while a test runs, told apart by class.
using Steps = std::function<void(QDialog &)>;
// The steps are copied into the hook because it runs after this function has returned, whereas
// what they capture by reference must live until the modal call ends. The hook runs again for a
// window opened by another window's steps. Calling an empty std::function throws, so a test has to
// pass steps for every kind of window it opens; whatever is neither the renumber dialog nor the
// picker is taken for the form.
void installWindows(const Steps &form, const Steps &renumber = {}, const Steps &picker = {})
{
    installModalHook([=](QDialog &dialog) {
        // Widgets get their focus events only in an active window, and several steps depend on
        // them, such as the amount box that changes its text on focus.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        if (qobject_cast<TFrmGonoEdit *>(&dialog))
            renumber(dialog);
        else if (qobject_cast<TFrmPostFind *>(&dialog))
            picker(dialog);
        else
            form(dialog);
    });
}
} // namespace

// Most tests run the form on a draft numbered 00001 and read the saved row back by the returned
// id, so display and storage are checked separately.
class TstGoInput : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    std::unique_ptr<TDm> dm;

    // Only builds the field values; nothing is written. A test that needs the customer in the
    // table passes the result to InsertRecord, the others hand it to the form as a new customer.
    QVariantMap newDraft(const QString &gono, const QString &name = {})
    {
        return NewCustomerValues(gono, name, QDate(2026, 3, 10));
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        dm = std::make_unique<TDm>(Store());
        // Set again for each test because the level is process-wide and one test lowers it to a
        // restricted user.
        state().CurrentUserLevel = "마스터";
    }
    void cleanup()
    {
        // The hook still refers to locals of the finished test, and a fixed date would leak into
        // the next one. Both are cleared before the data module and then the store go.
        installModalHook({});
        Clock::setFixed(std::nullopt);
        dm.reset();
        store.reset();
    }

    // Typing stops at the field's size in code page 949 bytes, a Hangul
    // syllable counting two.
    void boxesStopAtTheFieldSize_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // The name holds 20 bytes: twelve syllables would take 24, so the first ten are kept.
        QTest::newRow("Hangul name") << "edtGName"
                                     << "가나다라마바사아자차카타"
                                     << "가나다라마바사아자차";
        // One byte for the letter and 18 for nine syllables make 19. A tenth syllable would need
        // 21, so it is dropped whole and one byte stays unused.
        QTest::newRow("mixed name") << "edtGName"
                                    << "a가나다라마바사아자차"
                                    << "a가나다라마바사아자";
        QTest::newRow("car number") << "edtCarNo2"
                                    << "123456"
                                    << "1234";
    }
    void boxesStopAtTheFieldSize()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QString shown;
        installWindows([&](QDialog &form) {
            QLineEdit *line = edit(form, qPrintable(box));
            line->clear();
            typeInto(line, typed);
            shown = line->text();
            form.reject();
        });
        TFrmGoInput::EditCustomer(nullptr, newDraft("00001"));
        QCOMPARE(shown, kept);
    }

    // The renumber dialog takes no more than a customer number holds.
    void renumberBoxStopsAtTheNumberSize()
    {
        InsertRecord(Store(), "Gomast", newDraft("00001"));
        QString shown;
        // The hook is installed directly, as the renumber dialog is the only window opened here.
        // Twelve digits are typed and the first ten stay.
        installModalHook([&](QDialog &dialog) {
            typeInto(edit(dialog, "Edit2"), "555556666677");
            shown = edit(dialog, "Edit2")->text();
            dialog.reject();
        });
        TFrmGonoEdit::Renumber(nullptr, "00001");
        QCOMPARE(shown, QString("5555566666"));
    }

    void calendarChoiceComputesThisYearsBirthday_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("birthday"); // typed digits
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<QString>("thisYear");
        QTest::addColumn<int>("age");
        // The age counts the birth year as one: 2026 - 1980 + 1 = 47. The lunar row follows the
        // same rule, 2024 - 1960 + 1 = 65, even though its date belongs to the previous lunar
        // year.
        QTest::newRow("solar") << 2026 << "19800505"
                               << "양"
                               << "2026-05-05" << 47;
        // Lunar 2024-12-20 falls in January 2025: last lunar year's 12-20 is taken.
        QTest::newRow("lunar 12-20 into next year") << 2024 << "19601220"
                                                    << "음"
                                                    << "2024-01-30" << 65;
        // Five digits do not make a date, so this year's birthday stays empty and the age 0, but
        // the calendar choice and the partial text are still saved.
        QTest::newRow("incomplete date changes nothing") << 2026 << "19800"
                                                         << "양"
                                                         << "" << 0;
    }
    void calendarChoiceComputesThisYearsBirthday()
    {
        QFETCH(int, year);
        QFETCH(QString, birthday);
        QFETCH(QString, calendar);
        QFETCH(QString, thisYear);
        QFETCH(int, age);
        // This year's dates and the age depend on the current year, so the clock is fixed to make
        // the expected values hold whenever the test runs.
        Clock::setFixed(QDateTime(QDate(year, 3, 10), QTime(10, 0)));
        installWindows([&](QDialog &form) {
            QTest::keyClicks(child<TDateBox>(form, "edtBirthDay")->lineEdit(), birthday);
            auto *calendarList = child<QComboBox>(form, "DBComboBox1");
            // Choosing the calendar is what has to trigger the computation, so the birth date is
            // typed first.
            calendarList->setCurrentIndex(calendarList->findText(calendar));
            QCOMPARE(edit(form, "edtYbirthDay")->text(), thisYear);
            QCOMPARE(edit(form, "edtNai")->text(), QString::number(age));
            // The anniversary has its own list and no age.
            QTest::keyClicks(child<TDateBox>(form, "edtMarryDay")->lineEdit(), "20050910");
            // The first entry leaves month and day as they are: 2005-09-10 becomes 09-10 of the
            // fixed year, in the row with the incomplete birthday too.
            child<QComboBox>(form, "DBComboBox2")->setCurrentIndex(0);
            QCOMPARE(edit(form, "edtYMarryDay")->text(), QString("%1-09-10").arg(year));
            QTest::keyClick(edit(form, "edtGName"), Qt::Key_F9);
        });
        const auto num = TFrmGoInput::EditCustomer(nullptr, newDraft("00001"));
        QVERIFY(num);
        const QVariantMap stored = *LoadCustomer(Store(), *num);
        // The second dash goes in at 7 because the first has already moved the rest: 19800505,
        // 1980-0505, 1980-05-05. An incomplete date is stored with the mask's blanks in place, so
        // 19800 gives ten characters as well.
        QCOMPARE(stored["BirthDay"].toString(),
                 birthday.size() == 8 ? birthday.insert(4, '-').insert(7, '-') : QString("1980-0 -  "));
        QCOMPARE(stored["BEm"].toString(), calendar);
        QCOMPARE(stored["YbirthDay"].toString(), thisYear);
        QCOMPARE(stored["Nai"].toInt(), age);
        QCOMPARE(stored["MarryDay"].toString(), QString("2005-09-10"));
    }

    void emptyDatesAreStoredAsTheBareMask()
    {
        installWindows([](QDialog &form) { child<QPushButton>(form, "BtnOk")->click(); });
        const auto num = TFrmGoInput::EditCustomer(nullptr, newDraft("00001", "김철수"));
        QVERIFY(num);
        const QVariantMap stored = *LoadCustomer(Store(), *num);
        QCOMPARE(stored["gName"].toString(), QString("김철수"));
        // An untouched date is ten characters of blanks and dashes, neither null nor an empty
        // string, so an isEmpty test on the stored value does not recognise it.
        QCOMPARE(stored["BirthDay"].toString(), QString("    -  -  "));
        QCOMPARE(stored["MarryDay"].toString(), QString("    -  -  "));
        QCOMPARE(stored["Dmyn"].toString(), QString("허용"));
    }

    void escapeDropsANewCustomer()
    {
        installWindows([](QDialog &form) {
            edit(form, "edtGName")->setText("홍길동");
            QTest::keyClick(edit(form, "edtGName"), Qt::Key_Escape);
        });
        QVERIFY(!TFrmGoInput::EditCustomer(nullptr, newDraft("00001")));
        // The form started from a draft, so Escape must leave no row behind, not even one with the
        // typed name.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Gomast").toInt(), 0);
    }

    void keysMoveAndAmountsKeepWhatWasNotTyped()
    {
        // An existing customer is opened by id here. The amounts that are not typed have different
        // values, so one overwritten or mixed up with another would show.
        const qint64 num = InsertRecord(Store(), "Gomast",
                                        {{"Gono", "00007"},
                                         {"gName", "김철수"},
                                         {"Outpay", 5000.0},
                                         {"BonusJanPay", 123.4},
                                         {"MiPay", 2500.0},
                                         {"Incount", 3.0}});
        installWindows([](QDialog &form) {
            QCOMPARE(form.windowTitle(), QString("고객정보 등록/수정"));
            QCOMPARE(form.focusWidget(), edit(form, "edtGName"));
            QTest::keyClick(edit(form, "edtGName"), Qt::Key_Return);
            QCOMPARE(form.focusWidget(), child<QComboBox>(form, "cbxGLevel"));
            edit(form, "edtTel1")->setFocus();
            QTest::keyClick(edit(form, "edtTel1"), Qt::Key_Down);
            QCOMPARE(form.focusWidget(), edit(form, "edtHP"));
            QTest::keyClick(edit(form, "edtHP"), Qt::Key_Up);
            QCOMPARE(form.focusWidget(), edit(form, "edtTel1"));
            // Tab and Enter pass over this year's dates and the first address line.
            edit(form, "edtNai")->setFocus();
            QTest::keyClick(edit(form, "edtNai"), Qt::Key_Return);
            // The date box passes its focus to an inner line edit, so that is the widget to
            // compare with.
            QCOMPARE(form.focusWidget(), child<TDateBox>(form, "edtMarryDay")->lineEdit());

            auto *outpay = edit(form, "edtOutpay");
            // Without focus the amount has a thousands separator; on focus it turns into plain
            // digits for editing.
            QCOMPARE(outpay->text(), QString("5,000"));
            QVERIFY(edit(form, "edtBonusJanPay")->isEnabled());
            outpay->setFocus();
            QCOMPARE(outpay->text(), QString("5000"));
            // The typed digits replace the old amount instead of joining it, as the stored 7000
            // shows below.
            QTest::keyClicks(outpay, "7000");
            // F9 is pressed while the box still has the focus, so saving must also take an amount
            // that has not been left yet.
            QTest::keyClick(outpay, Qt::Key_F9);
        });
        QCOMPARE(TFrmGoInput::EditCustomer(nullptr, num), std::optional<qint64>(num));
        const QVariantMap stored = *LoadCustomer(Store(), num);
        QCOMPARE(stored["Outpay"].toDouble(), 7000.0);
        // The fraction would be lost if saving wrote back an amount from a display without
        // decimals.
        QCOMPARE(stored["BonusJanPay"].toDouble(), 123.4);
        QCOMPARE(stored["MiPay"].toDouble(), 2500.0);
        QCOMPARE(stored["Gono"].toString(), QString("00007"));
    }

    void restrictedUserCannotChangeThePointBalance()
    {
        state().CurrentUserLevel = "사용제한";
        // Starts as true so that the test fails if the form never opens and the steps do not run.
        bool enabled = true;
        installWindows([&](QDialog &form) {
            enabled = edit(form, "edtBonusJanPay")->isEnabled();
            form.reject();
        });
        TFrmGoInput::EditCustomer(nullptr, newDraft("00001"));
        QVERIFY(!enabled);
    }

    void renumberingANewCustomerKeepsItAfterCancel()
    {
        QString oldShown;
        installWindows(
            [&](QDialog &form) {
                edit(form, "edtGName")->setText("홍길동");
                // The click returns only after the renumber dialog has closed, its steps having
                // run inside this one; the form must then show the new number.
                child<QToolButton>(form, "SpeedButton1")->click();
                QCOMPARE(edit(form, "edtGono")->text(), QString("00099"));
                QTest::keyClick(edit(form, "edtGName"), Qt::Key_Escape);
            },
            [&](QDialog &dialog) {
                QCOMPARE(dialog.windowTitle(), QString("고객번호 변경"));
                oldShown = edit(dialog, "Edit1")->text();
                QCOMPARE(dialog.focusWidget(), edit(dialog, "Edit2"));
                QTest::keyClicks(edit(dialog, "Edit2"), "00099");
                child<QPushButton>(dialog, "BitBtn1")->click();
            });
        const auto num = TFrmGoInput::EditCustomer(nullptr, newDraft("00012"));
        QCOMPARE(oldShown, QString("00012"));
        // Escape normally drops a new customer, but renumbering has already put this one in the
        // table, so the form returns its id. The name typed before the renumbering is stored as
        // well, under 00099, and no second row remains for 00012.
        QVERIFY(num);
        QCOMPARE(scalar("SELECT gName FROM Gomast WHERE Gono = '00099'").toString(), QString("홍길동"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Gomast").toInt(), 1);
    }

    void renumberingMovesTheHistory_data()
    {
        QTest::addColumn<QString>("newNumber");
        QTest::addColumn<bool>("moved");
        QTest::newRow("free number") << "00099" << true;
        QTest::newRow("number in use") << "00013" << false;
    }
    void renumberingMovesTheHistory()
    {
        QFETCH(QString, newNumber);
        QFETCH(bool, moved);
        InsertRecord(Store(), "Gomast", newDraft("00012", "가"));
        InsertRecord(Store(), "Gomast", newDraft("00013", "나"));
        // Two entries belong to the customer being renumbered and one to a neighbour, so the
        // counts below show both that the history moved and that nobody else's did.
        for (const char *gono : {"00012", "00012", "00013"})
            InsertRecord(Store(), "InOut", {{"Gono", gono}, {"GDate", "2026-03-01"}, {"OutPay", 1000.0}});
        bool keptOpen = false;
        // No form is opened in this test, so its steps can stay empty.
        installWindows({}, [&](QDialog &dialog) {
            QTest::keyClicks(edit(dialog, "Edit2"), newNumber);
            QTest::keyClick(edit(dialog, "Edit2"), Qt::Key_Return);
            QCOMPARE(dialog.focusWidget(), child<QPushButton>(dialog, "BitBtn1"));
            child<QPushButton>(dialog, "BitBtn1")->click();
            // A number in use keeps the dialog open with the focus back in the number box. The
            // steps then have to cancel it, or Renumber would not return.
            keptOpen = dialog.isVisible();
            if (keptOpen) {
                QCOMPARE(dialog.focusWidget(), edit(dialog, "Edit2"));
                child<QPushButton>(dialog, "BitBtn2")->click();
            }
        });
        const auto result = TFrmGonoEdit::Renumber(nullptr, "00012");
        QCOMPARE(result.has_value(), moved);
        QCOMPARE(keptOpen, !moved);
        // The name and both history entries are expected under one number: 00099 after a move,
        // 00012 after a refusal. A partial change fails in either case.
        const QString kept = moved ? "00099" : "00012";
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut WHERE Gono = ?", {kept}).toInt(), 2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM InOut WHERE Gono = '00013'").toInt(), 1);
        QCOMPARE(scalar("SELECT gName FROM Gomast WHERE Gono = ?", {kept}).toString(), QString("가"));
        QCOMPARE(scalar("SELECT gName FROM Gomast WHERE Gono = '00013'").toString(), QString("나"));
        QCOMPARE(store->prompter.shown,
                 moved ? QStringList() : QStringList{"이미 있는 번호입니다.\r\r다른 번호를 입력하세요"});
        if (moved)
            QCOMPARE(dm->DbInOut->rowCount(), 2); // the history on show followed the customer
    }

    void townNameLooksUpThePostalCode()
    {
        // 역삼 is part of two of the three towns, 역삼동 and 역삼1동, so the picker has to list two rows
        // and leave out 명동1가.
        for (const QVariantMap &row : QList<QVariantMap>{
                 {{"Zipcode", "135-080"}, {"Sido", "서울"}, {"Gugun", "강남구"}, {"Dong", "역삼동"}},
                 {{"Zipcode", "100-011"}, {"Sido", "서울"}, {"Gugun", "중구"}, {"Dong", "명동1가"}},
                 {{"Zipcode", "135-081"},
                  {"Sido", "서울"},
                  {"Gugun", "강남구"},
                  {"Dong", "역삼1동"},
                  {"Bunji", "1~100"}}})
            InsertRecord(Store(), "Zipcode", row);
        QVariantMap draft = newDraft("00001", "김철수");
        // An old second address line is set so that the test can see it cleared when a new postal
        // code is chosen.
        draft["Juso2"] = "옛 주소 2층";
        int listed = 0;
        installWindows(
            [&](QDialog &form) {
                auto *zipcode = edit(form, "DBEdit10");
                zipcode->setFocus();
                zipcode->insert("없는동");
                QTest::keyClick(zipcode, Qt::Key_Return);
                // With no match the picker does not open; the form reports it and the text can be
                // typed anew.
                QCOMPARE(store->prompter.shown, QStringList{"자료가 없습니다."});

                zipcode->setText("역삼");
                // The picker opens and closes within this key press, so the chosen address is
                // already in the form on the next line.
                QTest::keyClick(zipcode, Qt::Key_Return);
                QCOMPARE(zipcode->text(), QString("135-081"));
                // The first address line joins province, district and town with blanks; the lot
                // range 1~100 of the chosen row is not included.
                QCOMPARE(edit(form, "edtJuso1")->text(), QString("서울 강남구 역삼1동"));
                auto *juso2 = edit(form, "edtJuso2");
                QCOMPARE(juso2->text(), QString());
                QCOMPARE(form.focusWidget(), juso2);
                juso2->insert("101호");
                QCOMPARE(juso2->text(), QString("101호"));

                // A postal code typed as such just moves on.
                zipcode->setFocus();
                // The box now holds 135-081, which is not looked up again, so the address just
                // typed in the second line survives until it is saved.
                QTest::keyClick(zipcode, Qt::Key_Return);
                QCOMPARE(form.focusWidget(), juso2);
                QTest::keyClick(juso2, Qt::Key_F9);
            },
            {},
            [&](QDialog &picker) {
                auto *grid = child<QTableView>(picker, "DBGridEh1");
                listed = grid->model()->rowCount();
                QCOMPARE(grid->model()->headerData(7, Qt::Horizontal).toString(), QString("대량발송처"));
                // A column has room for its field's whole text, not only for the rows on show:
                // twelve syllables of the town's 25 bytes.
                QVERIFY(grid->columnWidth(3)
                        >= grid->fontMetrics().horizontalAdvance(QString(12, QChar(u'읍'))) + 6);
                // The second row is 역삼1동 with 135-081; taking the first by mistake would give
                // 135-080.
                QTest::keyClick(grid, Qt::Key_Down);
                QTest::keyClick(grid, Qt::Key_Return);
            });
        const auto num = TFrmGoInput::EditCustomer(nullptr, draft);
        QCOMPARE(listed, 2);
        const QVariantMap stored = *LoadCustomer(Store(), *num);
        QCOMPARE(stored["Zipcode"].toString(), QString("135-081"));
        QCOMPARE(stored["Juso1"].toString(), QString("서울 강남구 역삼1동"));
        QCOMPARE(stored["Juso2"].toString(), QString("101호"));
        QCOMPARE(dm->QrAnalyze->rowCount(), 0);
    }
};

QTEST_MAIN(TstGoInput)
#include "tst_goinput.moc"
