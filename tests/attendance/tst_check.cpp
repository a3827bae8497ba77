#include "attendance/Attendance.h"
#include "attendance/AttendanceReports.h"
#include "attendance/Staff.h"
#include "attendance/uCheck.h"
#include "attendance/uCheckMessage.h"
#include "attendance/uCheckPrnSelect.h"
#include "attendance/uDamdang.h"
#include "attendance/uDamdangInput.h"
#include "attendance/uTimeSelect.h"
#include "foundation/Clock.h"
#include "network/NetworkAddress.h"
#include "report/WidgetReportPreview.h"
#include "settings/IniFile.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetModal.h"

#include "support/FakeClockSetter.h"
#include "support/LocalSntpServer.h"
#include "support/PdfPrinter.h"
#include "support/PdfText.h"
#include "support/StaffMembers.h"
#include "support/StoreQuery.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace kivotra;
using namespace kivotra::test;

namespace {
// Returns a member's rows in the order they were made. Each row is wrapped in a QVariant because
// appending a bare QVariantList would add its values one by one. A NULL work time stays an empty
// QVariant, so an open row cannot be mistaken for one of 0 minutes.
QVariantList rowsOf(const QString &code)
{
    QSqlQuery q = Exec(
        Store(), "SELECT Gdate, InTime, OutTime, WorkTime, Workhour FROM Worktime WHERE Code = ? ORDER BY Num",
        {code});
    QVariantList rows;
    while (q.next())
        rows.append(QVariant(QVariantList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                          q.value(3).isNull() ? QVariant() : QVariant(q.value(3).toDouble()),
                                          q.value(4).isNull() ? QVariant() : QVariant(q.value(4).toDouble())}));
    return rows;
}
} // namespace

class TstCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // Takes the place of the setter of the computer's clock and keeps a list of the set calls for
    // the test to count.
    std::unique_ptr<FakeClockSetter> clockSetter;
    QStringList greetings;                      // panel texts of every greeting shown
    QList<std::pair<QString, QString>> entries; // date and time typed into the time window, in order

    // Every modal window of the attendance window: greetings are read and
    // closed; the time window gets the scripted entries until it closes.
    IniFile settings() const { return IniFile(store->folders.file("Kivotra.ini")); }

    void installHook()
    {
        // Runs for each modal dialog, inside the click that opened it, so the click returns only
        // after the dialog has been dealt with.
        installModalHook([this](QDialog &d) {
            if (auto *m = qobject_cast<TFrmCheckMessage *>(&d)) {
                greetings.append(m->Panel1->text() + "|" + m->Panel2->text() + "|" + m->Panel3->text());
                m->accept();
            } else if (auto *t = qobject_cast<TFrmTimeSelect *>(&d)) {
                // A refused entry leaves the window open and the next one is tried; an accepted
                // entry closes it and ends the loop. Entries left in the list show that the window
                // closed too early.
                while (t->isVisible() && !entries.isEmpty()) {
                    const auto [date, time] = entries.takeFirst();
                    t->edtDate->setText(date);
                    t->edtTime->setText(time);
                    t->findChild<QPushButton *>("btnApply")->click();
                }
            }
            // Whatever is still open is cancelled: a time window that has run out of entries, or a
            // dialog that the hook does not know. Left open, it would wait for a user who is not
            // there.
            if (d.isVisible())
                d.reject();
        });
    }

    // Clicks a button for one member at a given moment. The clock is set first because the window
    // takes the time of the check from it, and the row is selected because the buttons act on the
    // selected member.
    void press(TFrmCheck &w, QToolButton *button, int staffRow, const QString &moment)
    {
        Clock::setFixed(at(moment));
        w.DBGrid1->selectRow(staffRow);
        button->click();
    }

    // Whether the last printed report's first page underlines the line of
    // text under its whole width: some row of pixels just below the line is
    // dark from its first character to its last.
    bool underlinedWhole(const QString &text)
    {
        const QString pdf = store->folders.file("attendance.pdf");
        const QImage page = PdfPage(pdf, store->folders.file("attendance"));
        for (const PdfLine &l : PdfLines(pdf)) {
            if (l.page != 0 || l.text != text)
                continue;
            // One pixel a tenth of a millimetre.
            const int left = qRound(l.x * 10) + 5, right = qRound(l.right * 10) - 5;
            for (int y = qRound(l.bottom * 10) - 15; y < qRound(l.bottom * 10) + 20; ++y) {
                int dark = 0;
                for (int x = left; x < right; ++x)
                    dark += qGray(page.pixel(x, y)) < 128;
                if (dark == right - left)
                    return true;
            }
            return false;
        }
        qWarning("no line %s", qPrintable(text));
        return false;
    }

    // Types the reference date into the report selector, chooses the report
    // and prints its preview to a PDF with the keyboard; lines: those of
    // every page as pdftotext reads them back (none when no preview opened).
    void printReport(const char *choice, const QString &date, QStringList &lines)
    {
        TFrmCheckPrnSelect select("김철수");
        select.show();
        QVERIFY(takeKeyboard(select));
        select.edtGdate->lineEdit()->setFocus();
        select.edtGdate->lineEdit()->selectAll();
        QTest::keyClicks(select.edtGdate->lineEdit(), QString(date).remove('-'));
        const QString pdf = store->folders.file("attendance.pdf");
        QFile::remove(pdf);
        report::TReportPreview::installPrinterChoice(
            [&](QWidget *, const report::Document &) { return PdfPrinter(pdf); });
        installModalHook([](QDialog &d) {
            QVERIFY(qobject_cast<report::TReportPreview *>(&d));
            QVERIFY(pressWithSpace(d.findChild<QPushButton *>("btnPrint")));
            d.accept();
        });
        QVERIFY(pressWithSpace(select.findChild<QRadioButton *>(choice)));
        QVERIFY(pressWithSpace(select.findChild<QPushButton *>("SpeedButton1")));
        installHook();
        report::TReportPreview::installPrinterChoice({});
        for (const QString &page : PdfPagesText(pdf))
            lines += SqueezedLines(page);
    }

private Q_SLOTS:
    void init()
    {
        // Comes first because settings() and AddStaff work on this store and its folder.
        store = std::make_unique<TestStore>();
        clockSetter = std::make_unique<FakeClockSetter>();
        settings().writeString("TimeServer", "Host", "");
        AddStaff("김철수");
        AddStaff("이영희");
        greetings.clear();
        entries.clear();
        installHook();
    }
    void cleanup()
    {
        // The hook captures this object and uses its lists, so it is taken out before the rest is
        // cleared away.
        installModalHook({});
        Clock::setFixed(std::nullopt);
        clockSetter.reset();
        store.reset();
    }

    // A checked-in member is drawn in blue; selected, the row stays readable
    // in the selection's own text colour, not blue on the selection's blue.
    void selectedCheckedInMemberStaysReadable()
    {
        TFrmCheck w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        press(w, w.btnCheckIn, 0, "2026-03-02 09:00:00");
        w.DBGrid1->selectRow(0);
        w.DBGrid1->setFocus();
        const QRect cell = w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, fieldColumn(*w.DBGrid1, "dName")));
        const QImage shot = w.DBGrid1->viewport()->grab(cell).toImage();
        const QColor text = w.DBGrid1->palette().color(QPalette::Active, QPalette::HighlightedText);
        // Text is smoothed at its edges: its strokes come near its colour.
        const auto near = [&](const QColor &c) {
            return qAbs(c.red() - text.red()) + qAbs(c.green() - text.green()) + qAbs(c.blue() - text.blue()) < 90;
        };
        int inTextColour = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                inTextColour += near(shot.pixelColor(x, y));
        QVERIFY(inTextColour > 0);
    }

    void aDayOfCheckInsAndOuts()
    {
        TFrmCheck w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("근태 관리"));
        press(w, w.btnCheckIn, 0, "2026-03-02 09:00:00");
        press(w, w.btnCheckIn, 1, "2026-03-02 09:05:00");
        QCOMPARE(greetings,
                 (QStringList{"김철수 님|2026-03-02 09:00:00|즐거운 하루 보내세요",
                              "이영희 님|2026-03-02 09:05:00|즐거운 하루 보내세요"}));
        QVERIFY(aKeyOf(1) > 0);
        QCOMPARE(w.DBGrid2->model()->rowCount(), 1); // the second member's row

        press(w, w.btnCheckOut, 0, "2026-03-02 18:30:00");
        QCOMPARE(greetings.last(), QString("김철수 님|2026-03-02 18:30:00|안녕히 가십시요"));
        QCOMPARE(aKeyOf(1), -1);
        QCOMPARE(
            rowsOf("0001"),
            (QVariantList{QVariantList{"2026-03-02", "2026-03-02 09:00:00", "2026-03-02 18:30:00", 570.0, 9.5}}));

        // She forgot to check out: the next morning's check-in offers to
        // record it by hand; a bad time and a time before her check-in are
        // refused and the window stays open.
        store->prompter.answers.enqueue(true);
        entries = {
            {"2026-03-02", "24:00"}, {"2026-03-02", "12:75"}, {"2026-03-02", "08:00"}, {"2026-03-02", "17:05"}};
        press(w, w.btnCheckIn, 1, "2026-03-03 09:00:00");
        QVERIFY(entries.isEmpty());
        QCOMPARE(store->prompter.shown,
                 (QStringList{"퇴근 체크를 하지 않았습니다.\r\r 퇴근처리를 하시겠습니까?", BadTimeMessage,
                              BadTimeMessage, OutBeforeInMessage}));
        QCOMPARE(aKeyOf(2), -1);
        QCOMPARE(
            rowsOf("0002"),
            (QVariantList{QVariantList{"2026-03-02", "2026-03-02 09:05:00", "2026-03-02 17:05:00", 480.0, 8.0}}));

        // A night shift keeps the date it began on.
        press(w, w.btnCheckIn, 0, "2026-03-03 22:00:00");
        press(w, w.btnCheckOut, 0, "2026-03-04 06:00:00");
        QCOMPARE(rowsOf("0001").last(),
                 QVariant(QVariantList{"2026-03-03", "2026-03-03 22:00:00", "2026-03-04 06:00:00", 480.0, 8.0}));
        QCOMPARE(aKeyOf(1), -1);
        QCOMPARE(w.DBGrid2->model()->rowCount(), 2);
        // Newest first.
        const int date = fieldColumn(*w.DBGrid2, "Gdate");
        QCOMPARE(w.DBGrid2->model()->index(0, date).data().toString(), QString("2026-03-03"));
        QCOMPARE(w.DBGrid2->model()->index(1, date).data().toString(), QString("2026-03-02"));
    }

    void aForgottenCheckInEnteredByHand()
    {
        TFrmCheck w;
        w.show();
        store->prompter.answers.enqueue(true);
        entries = {{"2026-02-30", "09:00"}, {"2026-03-02", "09:10"}};
        // A check-out with no check-in leads to the offer to enter the start by hand. That entry
        // only opens a row at 09:10, without a greeting; the member is checked out by the second
        // press below.
        press(w, w.btnCheckOut, 0, "2026-03-02 18:20:00");
        QCOMPARE(store->prompter.shown,
                 (QStringList{"출근 체크를 하지 않았습니다.\r\r출근 체크를 하시겠습니까?", BadDateMessage}));
        QVERIFY(greetings.isEmpty());
        QVERIFY(aKeyOf(1) > 0);
        press(w, w.btnCheckOut, 0, "2026-03-02 18:20:00");
        QCOMPARE(rowsOf("0001"),
                 (QVariantList{QVariantList{"2026-03-02", "2026-03-02 09:10:00", "2026-03-02 18:20:00", 550.0,
                                            550 / 60.0}}));
    }

    void aVanishedRowChecksOutWithoutWorkTime()
    {
        TFrmCheck w;
        w.show();
        press(w, w.btnCheckIn, 0, "2026-03-02 09:00:00");
        // Leaves the member's aKey pointing at a row that no longer exists. The check-out must
        // still free the member, tell the user that the start is unknown, and create no row in its
        // place.
        Exec(Store(), "DELETE FROM Worktime");
        press(w, w.btnCheckOut, 0, "2026-03-02 18:00:00");
        QCOMPARE(store->prompter.shown, QStringList{InTimeUnknownMessage});
        QCOMPARE(aKeyOf(1), -1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Worktime").toInt(), 0);
    }

    void openingSetsTheClockFromTheTimeServer()
    {
        if (!HasNetworkAddress())
            QSKIP("this computer has no network address");
        LocalSntpServer server(-3600 * 1000);
        settings().writeString("TimeServer", "Host", "127.0.0.1");
        settings().writeInteger("TimeServer", "Port", server.port());
        TFrmCheck w;
        // The answer of the time server arrives while the event loop runs, so the check polls
        // until exactly one setting of the clock has been recorded.
        QTRY_COMPARE(clockSetter->set().size(), 1);
    }

    void theReportSelectorSaysWhenThereIsNothing()
    {
        Clock::setFixed(at("2026-03-02 09:00:00"));
        TFrmCheckPrnSelect select("김철수");
        select.show();
        QCOMPARE(select.edtGdate->text(), QString("2026-03-02"));
        auto *print = select.findChild<QPushButton *>("SpeedButton1");
        print->click(); // no report chosen: nothing
        select.rbDaily->setChecked(true);
        print->click();
        // An empty QVariant stands for a cancelled question.
        store->prompter.answers.enqueue(QVariant()); // the name prompt cancelled
        select.rbPersonal->setChecked(true);
        print->click();
        // The daily report found no rows and said so. The cancelled name question ends the
        // personal report without a further message, so there are just two entries.
        QCOMPARE(store->prompter.shown, (QStringList{NoAttendanceMessage, "사원의 성명을 정확히 입력하세요"}));
    }

    // The reference date is today again whenever the selector comes back to
    // the front, here after the preview of a report of another day.
    void theReportSelectorStartsFromTodayOnEveryActivation()
    {
        CheckIn(Store(), 1, at("2026-02-27 09:00:00"));
        Clock::setFixed(at("2026-03-02 09:00:00"));
        TFrmCheckPrnSelect select("김철수");
        select.show();
        QVERIFY(takeKeyboard(select));
        QCOMPARE(select.edtGdate->text(), QString("2026-03-02"));
        select.edtGdate->lineEdit()->setFocus();
        select.edtGdate->lineEdit()->selectAll();
        QTest::keyClicks(select.edtGdate->lineEdit(), "20260227");
        QCOMPARE(select.edtGdate->text(), QString("2026-02-27"));
        bool previewed = false;
        installModalHook([&](QDialog &d) {
            previewed = true;
            d.reject();
        });
        select.rbDaily->setChecked(true);
        QTest::mouseClick(select.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);
        QVERIFY(previewed);
        QVERIFY(takeKeyboard(select));
        QCOMPARE(select.edtGdate->text(), QString("2026-03-02"));
    }

    // The longest name the register holds (20 bytes: ten syllables, or
    // twenty capitals, which take up to twice the room), the moments as the rows keep
    // them and the most hours the program records (a check-out entered by
    // hand on the last day it takes) print whole, every row on one line.
    void everyReportPrintsTheLongestNameAndTheMostHoursWhole_data()
    {
        QTest::addColumn<QString>("typed"); // the name typed into the register
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("asked"); // the name typed into the prompt, if one comes
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("headed"); // the first line is the heading, underlined
        const QString out = " 9999-12-31 23:59:59 ";
        for (const auto &[typed, name] :
             {std::pair<QString, QString>{"가나다라마바사아자차카타파하갸", "가나다라마바사아자차"},
              {"MAXIMILLIAN WORTHINGTON", "MAXIMILLIAN WORTHING"},
              {"WWWWWWWWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWWWWWW"}}) {
            const QByteArray tag = typed.startsWith('W') ? "the widest capitals"
                : typed.front().isUpper()                ? "capitals"
                                                         : "Hangul";
            QTest::newRow("daily, " + tag)
                << typed << "rbDaily"
                << "2026-03-10" << QString()
                << QStringList{"사원번호 사원성명 출근시간 퇴근시간 근무시간",
                               "0003 " + name + " 2026-03-10 09:00:00" + out + "69,896,990.98"}
                << false;
            QTest::newRow("personal, " + tag)
                << typed << "rbPersonal"
                << "2026-03-31" << name
                << QStringList{name + " 출퇴근 기록부[2026-03-01~2026-03-31]",
                               "2026-03-10 화 2026-03-10 09:00:00" + out + "69,896,990.98",
                               "2026-03-11 수 2026-03-11 09:00:00" + out + "69,896,966.98", "합계 139,793,957.97"}
                << true;
            QTest::newRow("monthly, " + tag)
                << typed << "rbMonthly"
                << "2026-03-31" << QString()
                << QStringList{"월 근무 합계표[2026-03-01~2026-03-31]", "0003 " + name + " 139,793,957.97",
                               "합계 139,793,957.97"}
                << true;
        }
    }
    void everyReportPrintsTheLongestNameAndTheMostHoursWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QString, choice);
        QFETCH(QString, date);
        QFETCH(QString, asked);
        QFETCH(QStringList, lines);
        QFETCH(bool, headed);
        // Cut to the field's size by the register, as the window would.
        const qint64 member = AddStaff(typed);
        for (const char *day : {"2026-03-10", "2026-03-11"}) {
            CheckIn(Store(), member, at(QString("%1 09:00:00").arg(day)));
            CheckOut(Store(), member, at("9999-12-31 23:59:59"));
        }
        Clock::setFixed(at("2026-04-01 10:00:00"));
        if (!asked.isEmpty())
            store->prompter.answers.enqueue(asked);
        QStringList printed;
        printReport(qPrintable(choice), date, printed);
        for (const QString &line : lines)
            QVERIFY2(printed.contains(line), qPrintable(line + "\n--\n" + printed.join('\n')));
        if (headed)
            QVERIFY(underlinedWhole(lines.first()));
    }

    void theRegisterAddsAndDeletes()
    {
        Clock::setFixed(at("2026-03-02 09:00:00"));
        CheckIn(Store(), 1, at("2026-03-02 09:00:00"));
        TFrmDamdang w;
        w.show();
        installModalHook([](QDialog &d) {
            auto *input = qobject_cast<TFrmDamdangInput *>(&d);
            QVERIFY(input);
            QVERIFY(takeKeyboard(d));
            QCOMPARE(input->edtCode->text(), QString("0003"));
            // Typed through to the end: Enter on "확인" saves.
            typeInto(QApplication::focusWidget(), "박민수");
            for (int box = 0; box < 5; ++box)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), input->findChild<QPushButton *>("btnOk"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!d.isVisible());
        });
        w.findChild<QToolButton *>("btnInsert")->click();
        QCOMPARE(scalar("SELECT dName FROM Damdang1 WHERE Code = '0003'").toString(), QString("박민수"));
        QCOMPARE(aKeyOf(3), -1);

        store->prompter.answers.enqueue(true);
        w.DBGrid1->selectRow(0);
        w.findChild<QToolButton *>("btnDelete")->click();
        QCOMPARE(store->prompter.shown.last(), QString("선택된 사원을 삭제하시겠습니까?"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Damdang1").toInt(), 2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Worktime").toInt(), 0);
        QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
    }

    // Another counter registers the code the dialog proposed while it is
    // open: the new member takes the next code, and the operator is told.
    void aCodeTakenMeanwhileMovesOn()
    {
        TFrmDamdang w;
        w.show();
        installModalHook([](QDialog &d) {
            auto *input = qobject_cast<TFrmDamdangInput *>(&d);
            QVERIFY(input);
            QCOMPARE(input->edtCode->text(), QString("0003"));
            AddStaff("다른 계산대");
            input->edtName->setText("박민수");
            input->findChild<QPushButton *>("btnOk")->click();
        });
        w.findChild<QToolButton *>("btnInsert")->click();
        QCOMPARE(store->prompter.shown, QStringList{StaffCodeMovedMessage("0003", "0004")});
        QCOMPARE(scalar("SELECT dName FROM Damdang1 WHERE Code = '0004'").toString(), QString("박민수"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Damdang1 WHERE Code = '0003'").toInt(), 1);
    }
};

QTEST_MAIN(TstCheck)
#include "tst_check.moc"
