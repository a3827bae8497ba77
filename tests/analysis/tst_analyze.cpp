/*
 * Drives the analysis window the way an operator does and checks what the grid, saved files,
 * printed pages and follow-up windows then hold. A test chooses a set, makes a grid column
 * current, triggers popup menu entries and reads the outcome back as text. Modal windows block the
 * step that opens them, so a hook that drives them is installed beforehand, and file questions are
 * answered from a queue on the store's prompter. Store, data module and window are built afresh
 * for each test row and taken down in reverse order.
 */
#include "analysis/uAnalyze.h"
#include "analysis/uLabelPrint.h"
#include "foundation/Clock.h"
#include "report/WidgetReportPreview.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "sms/uSurem.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/uDm.h"
#include "widgets/WidgetDateBox.h"
#include "widgets/WidgetModal.h"

#include "sms/SmsScript.h"
#include "support/AnalyzeShop.h"
#include "support/ExportReadBack.h"
#include "support/FileBytes.h"
#include "support/PdfPrinter.h"
#include "support/PdfText.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

// The analysis window offscreen on a real store: every set through its
// menu, conditions, sorts, totals, exports, prints, SMS recipients.
class TstAnalyze : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // TDm registers itself as the program's one instance when constructed, so each test gets its
    // own and no model or query carries over from the previous one.
    std::unique_ptr<TDm> dm;
    std::unique_ptr<TFrmAnalyze> window;

    // Looked up at each call because init replaces the window; a pointer kept from an earlier test
    // would dangle.
    QTableView *grid() { return child<QTableView>(*window, "DBGrid1"); }
    // The whole label text, prefix included. After a failed run it is the bare prefix "자료수 : "
    // with no number, so comparisons spell out the prefix.
    QString count() { return child<QLabel>(*window, "lblCount")->text(); }

    // Setting the index from code does not make a combo box emit activated, which Qt reserves for
    // a user's choice, so it is emitted by hand. That also lets a test run the set again that is
    // already chosen.
    void choose(int set)
    {
        auto *combo = child<QComboBox>(*window, "ComboBox1");
        combo->setCurrentIndex(set);
        Q_EMIT combo->activated(set);
    }
    // The menu entries work on the current column, so this comes before each menu call that
    // concerns a field. On a missing column QVERIFY2 records the failure and leaves just this
    // helper; the calling test goes on.
    void selectColumn(const QString &field, int row = 0)
    {
        const int c = fieldColumn(*grid(), field);
        QVERIFY2(c >= 0, qPrintable("no column " + field));
        grid()->setCurrentIndex(grid()->model()->index(row, c));
    }
    // The text has to match exactly, trailing blank included, as in "내림차순 정렬 ". A missing entry
    // ends the whole run through qFatal, so callers can use the pointer unchecked.
    QAction *action(const QString &text)
    {
        // Entries owned by the menu or by a submenu under it are found as children.
        for (QAction *a : window->PopupMenu()->findChildren<QAction *>())
            if (a->text() == text)
                return a;
        // An action can be shown in the menu yet be owned by another object; such entries appear
        // in actions() alone.
        for (QAction *a : window->PopupMenu()->actions())
            if (a->text() == text)
                return a;
        qFatal("no menu entry %s", qPrintable(text));
    }
    // The menu as it opens over the selected cell, then one entry of it.
    void menu(const QString &text)
    {
        // The menu is not really popped up here, so the signal that precedes opening is sent by
        // hand to let the window bring its entries up to date. An entry left disabled would ignore
        // the trigger.
        Q_EMIT window->PopupMenu()->aboutToShow();
        action(text)->trigger();
    }
    // Runs a step that opens one modal window, drives it and closes it.
    void withModal(const QString &name, const std::function<void(QDialog &)> &drive,
                   const std::function<void()> &step)
    {
        // Tells a window that was driven from one that did not appear: without the flag a step
        // that opens nothing would pass.
        bool opened = false;
        // The hook has to be in place before step runs, as step does not return until the window
        // is closed. drive runs only once the object name has matched, which is what lets callers
        // cast the dialog to its concrete class.
        installModalHook([&](QDialog &d) {
            QCOMPARE(d.objectName(), name);
            opened = true;
            drive(d);
            // drive may have closed the window already, as filter does by applying. If it has not,
            // closing it here lets the blocked step return.
            if (d.isVisible())
                d.close();
        });
        step();
        // Also removes a hook that drive put in place of this one for a nested window, such as the
        // preview opened from the label window.
        installModalHook({});
        QVERIFY2(opened, qPrintable(name + " was not opened"));
    }
    void filter(const QString &field, const QString &from, const QString &to)
    {
        // The condition window applies to the column that is current when the menu entry is
        // triggered. Afterwards this field stays the current one, so tests select their next
        // column again.
        selectColumn(field);
        withModal(
            "FrmFillter",
            [&](QDialog &d) {
                child<QLineEdit>(d, "edtStart")->setText(from);
                child<QLineEdit>(d, "edtEnd")->setText(to);
                // Enter through both bounds reaches "적용", and presses it.
                QVERIFY(takeKeyboard(d));
                child<QLineEdit>(d, "edtStart")->setFocus();
                // The focus widget is asked for anew at each key because Enter moves the focus on:
                // starting in edtStart, two keys end on btnApply and a third presses it.
                for (int i = 0; i < 2; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), child<QPushButton>(d, "btnApply"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QVERIFY(!d.isVisible());
            },
            [&] { menu("조건 지정"); });
    }
    // Gives the cells as displayed, so amounts carry their thousands separators. A missing column
    // yields an empty list, which then fails the caller's comparison.
    QStringList column(const QString &field)
    {
        const int c = fieldColumn(*grid(), field);
        QStringList out;
        for (int r = 0; c >= 0 && r < grid()->model()->rowCount(); ++r)
            out << grid()->model()->index(r, c).data().toString();
        return out;
    }
    // Queues the file name before the click, because the question is asked while the click is
    // being handled. The path is returned whether or not the export worked, so callers have to
    // read the file to know.
    QString exportTo(const QString &name)
    {
        const QString path = store->folders.file(name);
        store->prompter.answers << path;
        child<QPushButton>(*window, "btnSave")->click();
        return path;
    }
    // The printed pages, through the preview's print to a PDF file.
    QStringList print()
    {
        const QString pdf = store->folders.file("analysis.pdf");
        // Without this, a print that produced nothing could be taken for a good one by reading the
        // pages of an earlier call.
        QFile::remove(pdf);
        // The choice holds a reference to the local pdf, so it has to be taken out again before
        // this function returns.
        report::TReportPreview::installPrinterChoice(
            [&](QWidget *, const report::Document &) { return PdfPrinter(pdf); });
        withModal(
            "TReportPreview", [](QDialog &d) { child<QPushButton>(d, "btnPrint")->click(); },
            [&] { child<QPushButton>(*window, "btnPrint")->click(); });
        report::TReportPreview::installPrinterChoice({});
        return PdfPagesText(pdf);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. The order matters: TDm opens
    // its tables in its constructor, so the store must exist and hold the shop's rows by then.
    void init()
    {
        store = std::make_unique<TestStore>();
        FillAnalyzeShop();
        dm = std::make_unique<TDm>(Store());
        window = std::make_unique<TFrmAnalyze>();
        // The period is typed before a test chooses a set, since choosing is what runs the query
        // on these dates. The headings expected below repeat the same two dates.
        child<TDateBox>(*window, "Edit1")->setText("2008-01-15");
        child<TDateBox>(*window, "Edit2")->setText("2008-03-10");
        window->show();
    }
    void cleanup()
    {
        // Runs after failed tests too, and one that stopped midway may have left a hook that
        // refers to locals already gone.
        installModalHook({});
        // Reverse of init: the window goes before the data module, and the module, whose
        // destructor clears its models, goes before the store.
        window.reset();
        dm.reset();
        store.reset();
    }

    // Each row names the set by its position in the combo box and gives the results expected after
    // its sort and condition. An empty filterField skips both, so sorted then lists the rows in
    // the order the set opens with.
    void everySetOpensFiltersSortsTotalsExportsAndPrints_data()
    {
        QTest::addColumn<int>("set");
        QTest::addColumn<QString>("opened");      // 자료수 of the whole set
        QTest::addColumn<QString>("filterField"); // empty: the set takes none
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("sortField");
        QTest::addColumn<QStringList>("sorted"); // of sortField, after the condition and the sort
        QTest::addColumn<QString>("totalField");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("heading");
        // The upper bound "3,0" is typed with a comma and has to count as 30. Of the four
        // customers two remain, in descending name order, and their Outpay adds up to 50,000.
        QTest::newRow("customers") << 0 << "4"
                                   << "Nai"
                                   << "20"
                                   << "3,0"
                                   << "gName" << QStringList({"이영희", "박민수"}) << "Outpay"
                                   << "50,000"
                                   << "고객 등록 현황";
        QTest::newRow("receivables") << 1 << "2"
                                     << "MiPay"
                                     << "1,000"
                                     << "2000"
                                     << "Gono" << QStringList{"00004"} << "MiPay"
                                     << "1,200"
                                     << "미수고객 현황[2008-01-15~2008-03-10]";
        // The four sales of the period come to 10,000, as the months row shows. The condition
        // drops the one of 2008-01-15, worth 1,000, which leaves three sales and 9,000.
        QTest::newRow("sales") << 2 << "4"
                               << "OutPay"
                               << "2000"
                               << "4000"
                               << "GDate" << QStringList({"2008-03-10", "2008-02-10", "2008-01-31"}) << "OutPay"
                               << "9,000"
                               << "기간 거래 현황[2008-01-15~2008-03-10]";
        QTest::newRow("days") << 3 << "4"
                              << ""
                              << ""
                              << ""
                              << "연월일" << QStringList({"2008-01-15", "2008-01-31", "2008-02-10", "2008-03-10"})
                              << "현금합계"
                              << "3,400"
                              << "기간 일매출 합계[2008-01-15~2008-03-10]";
        // The two January days of the row above fall into one month, so four days become three
        // rows.
        QTest::newRow("months") << 4 << "3"
                                << ""
                                << ""
                                << ""
                                << "연월" << QStringList({"2008-01", "2008-02", "2008-03"}) << "매출합계"
                                << "10,000"
                                << "기간 월매출 합계[2008-01-15~2008-03-10]";
    }
    void everySetOpensFiltersSortsTotalsExportsAndPrints()
    {
        QFETCH(int, set);
        QFETCH(QString, opened);
        QFETCH(QString, filterField);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, sortField);
        QFETCH(QStringList, sorted);
        QFETCH(QString, totalField);
        QFETCH(QString, total);
        QFETCH(QString, heading);
        choose(set);
        QCOMPARE(count(), "자료수 : " + opened);
        // Sets 0 to 2 offer messages, conditions, sorting and labels; the daily and monthly
        // totals, 3 and 4, offer none of these but can still store their column layout.
        QCOMPARE(child<QPushButton>(*window, "btnMessage")->isEnabled(), set <= 2);
        selectColumn(sortField);
        Q_EMIT window->PopupMenu()->aboutToShow();
        QCOMPARE(action("조건 지정")->isEnabled(), set <= 2);
        QCOMPARE(action("필드 정렬")->isEnabled(), set <= 2);
        QCOMPARE(action("DM라벨 출력")->isEnabled(), set <= 2);
        QVERIFY(action("필드 정보 저장")->isEnabled());
        if (!filterField.isEmpty()) {
            // The sort works on sortField, which is still current here. It comes before the
            // condition because filter moves the current column, and the order checked below shows
            // that the sort survives the new condition.
            menu("내림차순 정렬 ");
            filter(filterField, from, to);
            QCOMPARE(child<QListWidget>(*window, "ListBox1")->count(), 1);
            QVERIFY(child<QListWidget>(*window, "ListBox1")->item(0)->text().contains(" <= 조건 <= "));
        }
        QCOMPARE(column(sortField), sorted);
        // The label has to follow the condition and not keep the number of the whole set: for the
        // customers it goes from 4 to 2.
        QCOMPARE(count(), "자료수 : " + QString::number(sorted.size()));

        selectColumn(totalField);
        withModal(
            "FrmDspSum",
            [&](QDialog &d) {
                QCOMPARE(child<QLineEdit>(d, "dspSum")->text(), total);
                QCOMPARE(d.focusWidget(), child<QPushButton>(d, "btnClose"));
                QVERIFY(d.windowTitle().startsWith("필드명["));
            },
            [&] { menu("선택 필드 평균 합계"); });

        const QString csv = exportTo("list.csv");
        // The first three bytes are the UTF-8 byte order mark; left in, they would become part of
        // the first heading.
        const QList<QStringList> records = readCsv(QString::fromUtf8(readFile(csv).mid(3)));
        // One record more than the rows, for the headings, so record 1 is the first row and must
        // carry the value that sorts first.
        QCOMPARE(records.size(), sorted.size() + 1);
        QVERIFY(records.at(1).contains(sorted.first()));

        const QStringList pages = print();
        QCOMPARE(pages.size(), 1);
        const QStringList printed = SqueezedLines(pages.first());
        QVERIFY2(printed.contains(heading), qPrintable(printed.join('|')));
        QVERIFY(printed.contains("출력일 : " + Clock::today().toString("yyyy-MM-dd")));
        QCOMPARE(printed.last(), QString("Page. 1"));
        QVERIFY(pages.first().contains(sorted.first()));
    }

    // `kivotra print` and `kivotra export` give what the window's "출력" and
    // "저장" give for a set in the layout it opens with.
    void commandLineGivesTheWindowsPagesAndFile_data()
    {
        QTest::addColumn<int>("set");
        // Goes by the count of sets, so a set added to the enumeration is covered without a change
        // here.
        for (int set = 0; set < AnalyzeSetCount; ++set)
            QTest::newRow(qPrintable(AnalyzeSetText(AnalyzeSet(set)))) << set;
    }
    void commandLineGivesTheWindowsPagesAndFile()
    {
        QFETCH(int, set);
        choose(set);
        // Has to come before the QProcess named print below, which from its declaration on hides
        // the helper of the same name.
        const QStringList windowPages = print();
        const QByteArray windowFile = readFile(exportTo("window.csv"));
        QVERIFY(!windowPages.isEmpty());

        const QString pdf = store->folders.file("command.pdf"), csv = store->folders.file("command.csv");
        // The same dates init typed into the window; with others the two sides would cover
        // different sales.
        const QStringList period = {"--from", "2008-01-15", "--to", "2008-03-10"};
        QProcess print, exporter;
        print.start(KIVOTRA_EXECUTABLE, QStringList{"print", QString::number(set), "--out", pdf} + period);
        exporter.start(KIVOTRA_EXECUTABLE,
                       QStringList{"export", QString::number(set), "--format", "csv", "--out", csv} + period);
        // Both commands are already running at this point and are waited for in turn, each for up
        // to a minute. On a failing exit code the command's own error output becomes the test's
        // message.
        for (QProcess *p : {&print, &exporter}) {
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        }
        // The same words on the same pages; pdftotext may order the lines of
        // rows a fraction of a millimetre apart differently.
        const auto lines = [](const QStringList &pages) {
            // Lines are sorted within their page only, so a line that moves to another page still
            // shows up as a difference.
            QList<QStringList> out;
            for (const QString &page : pages) {
                QStringList kept;
                for (const QString &line : page.split('\n'))
                    if (!line.simplified().isEmpty())
                        kept << line.simplified();
                kept.sort();
                out << kept;
            }
            return out;
        };
        QCOMPARE(lines(PdfPagesText(pdf)), lines(windowPages));
        // Unlike the pages, the file must agree byte for byte, order and separators included.
        QCOMPARE(readFile(csv), windowFile);
    }

    // The customer register with the largest amounts, a full address and
    // every column shown: each number, date, phone and word prints whole.
    void theRegisterPrintsEveryValueWhole()
    {
        // Six different words, stored in both address columns below, so each has to turn up
        // exactly twice in the print. A value cut short or broken inside a word would lower the
        // count.
        const QString address = QStringLiteral("경상남도 창원시 마산합포구 해안대로 무학아파트 102동");
        Exec(Store(),
             "UPDATE Gomast SET Outpay = 1234567, MiPay = 158000, BonusJanPay = 617285, Incount = 999999, "
             "Juso1 = ?, Juso2 = ?, Tel1 = '02-1234-5678', BirthDay = '1970-12-31', FirstDate = '2026-12-31', "
             "Email = 'somebody.longname@example.co.kr' WHERE Gono = '00002'",
             {address, address});
        // Run after the update, so that the register reads the enlarged values.
        choose(0);
        QStringList words;
        // Words are gathered over all pages, since the rows may spill onto further ones;
        // simplified() turns line breaks into single blanks before the split.
        for (const QString &page : print())
            words += page.simplified().split(' ');
        for (const char *whole : {"1,234,567", "158,000", "617,285", "999,999", "1970-12-31", "2026-12-31",
                                  "02-1234-5678", "010-1234-5678", "somebody.longname@example.co.kr", "이영희"})
            QVERIFY2(words.contains(QString::fromUtf8(whole)), whole);
        for (const QString &word : address.split(' '))
            QCOMPARE(words.count(word), 2);
    }

    void exportsReadBackInEveryFormat()
    {
        choose(2);
        selectColumn("Juso1");
        // A hidden column has to stay out of the export, which the missing heading "주소1" shows
        // below.
        menu("필드 숨기기");
        const QByteArray text = readFile(exportTo("sales.txt"));
        QVERIFY(text.startsWith("\xEF\xBB\xBF고객번호\t거래일\t"));
        QVERIFY(!text.contains("주소1"));
        QVERIFY(text.contains("00002\t2008-03-10\t"));
        // The text formats hold amounts as the grid displays them, while the sheet further down
        // holds the bare number 4000 that a spreadsheet can calculate with.
        QVERIFY(text.contains("\t4,000\t"));
        const QByteArray html = readFile(exportTo("sales.htm"));
        QVERIFY(html.contains("<td align=\"right\">2,000</td>"));
        // The customer number is written as text, not as a right-aligned amount, and keeps its
        // leading zeros.
        QVERIFY(html.contains("<td class=\"t\">00002</td>"));
        // RTF writes a character as a signed 16-bit number: 이 is U+C774, 51060, and 51060 - 65536
        // gives -14476.
        QVERIFY(readFile(exportTo("sales.rtf")).contains("\\u-14476?\\u-14847?\\u-10388?")); // 이영희
        const QString sheet = QString::fromUtf8(zipEntry(exportTo("sales.xlsx"), "xl/worksheets/sheet1.xml"));
        QVERIFY(sheet.contains("<v>4000</v>"));
        QVERIFY(sheet.contains("이영희"));
        // The separator inside the amount is also the field separator of CSV, hence the quotes.
        QVERIFY(readFile(exportTo("sales.csv")).contains("\"4,000\""));
    }

    void aBoundThatIsNoNumberIsRefusedAndTheListKept()
    {
        choose(0);
        // A valid condition goes first, so the checks after the refusal can show that it and its
        // two rows are still there.
        filter("Nai", "20", "30");
        selectColumn("Outpay");
        withModal(
            "FrmFillter",
            [&](QDialog &d) {
                child<QLineEdit>(d, "edtStart")->setText("만원");
                child<QLineEdit>(d, "edtEnd")->setText("");
                child<QPushButton>(d, "btnApply")->click();
                QVERIFY(d.isVisible()); // the operator corrects it or cancels
                QCOMPARE(store->prompter.lastBox(), ScriptedPrompter::Box::Warning);
                child<QPushButton>(d, "btnCancel")->click();
            },
            [&] { menu("조건 지정"); });
        // The refused bound added nothing, so the list holds just the age condition.
        QCOMPARE(child<QListWidget>(*window, "ListBox1")->count(), 1);
        QCOMPARE(count(), QString("자료수 : 2"));
        menu("조건 해제");
        QCOMPARE(count(), QString("자료수 : 4"));
        // Another set starts without the sort and conditions of the last.
        filter("Nai", "20", "30");
        choose(1);
        QCOMPARE(child<QListWidget>(*window, "ListBox1")->count(), 0);
    }

    void aFailingQueryIsShownAndTheWindowStaysUsable()
    {
        // Takes away the table that the sales set reads, which makes the next run fail inside the
        // database.
        Exec(Store(), "DROP TABLE InOut");
        choose(2);
        QCOMPARE(store->prompter.lastBox(), ScriptedPrompter::Box::Error);
        QVERIFY(store->prompter.shown.last().contains("InOut"));
        // No column of an earlier result may stay in the grid, where it would pass for the result
        // of the set just chosen.
        QCOMPARE(grid()->model()->columnCount(), 0);
        QCOMPARE(count(), QString("자료수 : "));
        child<QPushButton>(*window, "btnSave")->click(); // nothing open: nothing asked
        choose(0);
        QCOMPARE(count(), QString("자료수 : 4"));
    }

    // The name typed lacks the chosen format's extension: the question
    // before replacing names the file that is then written.
    void theOverwriteQuestionNamesTheFileWritten()
    {
        // The name ends in .txt while the format chosen is the Excel one, so .xlsx is appended and
        // the target is list0.txt.xlsx. Both files exist beforehand to show which of them is asked
        // about and written.
        const QString typed = store->folders.file("list0.txt");
        const QString written = typed + ".xlsx";
        writeFile(typed, "text");
        writeFile(written, "old");
        choose(0);
        const int excel = 4;
        // Answers are used in the order the questions come: first the typed name with the chosen
        // format, then No to replacing the file.
        store->prompter.answers << QVariant(QVariantList{typed, excel}) << false;
        child<QPushButton>(*window, "btnSave")->click();
        QCOMPARE(store->prompter.boxes.last().box, ScriptedPrompter::Box::Question);
        QCOMPARE(store->prompter.shown.last(), "list0.txt.xlsx 파일이 이미 있습니다.\r\r바꾸시겠습니까?");
        QCOMPARE(store->prompter.boxes.last().defaultAnswer, Prompter::Answer::No);
        QCOMPARE(readFile(written), QByteArray("old"));
        store->prompter.answers << QVariant(QVariantList{typed, excel}) << true;
        child<QPushButton>(*window, "btnSave")->click();
        // An .xlsx file is a zip archive, and those start with PK; the old content did not.
        QVERIFY(readFile(written).startsWith("PK"));
        QCOMPARE(readFile(typed), QByteArray("text"));
    }

    void aFailedExportSaysSoAndKeepsTheOldFile()
    {
        const QString path = store->folders.file("old.csv");
        writeFile(path, "old");
        // The set has to run while InOut still exists. The export reads the rows from the store
        // again, so dropping the table afterwards makes the saving fail and not the run.
        choose(2);
        exportTo("no-such-folder/list.csv");
        QCOMPARE(store->prompter.lastBox(), ScriptedPrompter::Box::Error);
        QVERIFY(store->prompter.shown.last().startsWith("파일을 저장할 수 없습니다."));
        // The store fails while the rows are read: the old file stays as it was.
        Exec(Store(), "DROP TABLE InOut");
        store->prompter.answers << path << true; // replace it
        child<QPushButton>(*window, "btnSave")->click();
        QCOMPARE(store->prompter.lastBox(), ScriptedPrompter::Box::Error);
        QVERIFY(store->prompter.shown.last().contains("InOut"));
        // The failure comes after the operator agreed to replace the file, and the old content
        // must still be whole.
        QCOMPARE(readFile(path), QByteArray("old"));
    }

    // The label window's bar runs on the rows the window counted, with no
    // counting run of its own, and ends full though the labels are fewer.
    void dmLabelsProgressOnTheRowsShown_data()
    {
        // Both sets show four rows but yield fewer labels, one through a refusal and the other
        // through a repeated customer, so a bar that counted labels would not reach 4.
        QTest::addColumn<int>("set");
        QTest::newRow("customers: 00003 refuses mail") << 0;
        QTest::newRow("sales: 00002 bought twice") << 2;
    }
    void dmLabelsProgressOnTheRowsShown()
    {
        QFETCH(int, set);
        choose(set);
        QCOMPARE(count(), QString("자료수 : 4"));
        bool previewed = false;
        withModal(
            "FrmLabelPrint",
            [&](QDialog &d) {
                auto &labels = static_cast<TFrmLabelPrint &>(d);
                // Replaces the hook that is driving the label window, because the preview opens
                // inside btnPrnClick below and needs its own answer to let that call return.
                installModalHook([&](QDialog &preview) {
                    QCOMPARE(preview.objectName(), QString("TReportPreview"));
                    previewed = true;
                    preview.accept();
                });
                labels.btnPrnClick();
                QCOMPARE(labels.pbCustomers->maximum(), 4);
                QCOMPARE(labels.pbCustomers->value(), 4);
            },
            [&] { menu("DM라벨 출력"); });
        QVERIFY(previewed);
    }

    // New dates typed without running the set again change nothing that is
    // read from the run: the print names the run's period and the labels go
    // to its customers.
    void printsAndLabelsReadTheRunShown()
    {
        choose(2);
        // Both dates move past the end of the run's period, so anything that read the boxes again
        // would show 2008-03-11 in the heading or address other customers.
        child<TDateBox>(*window, "Edit1")->setText("2008-03-11");
        child<TDateBox>(*window, "Edit2")->setText("2008-03-11");
        const QStringList printed = SqueezedLines(print().join('\n'));
        QVERIFY2(printed.contains("기간 거래 현황[2008-01-15~2008-03-10]"), qPrintable(printed.join('|')));

        const QString pdf = store->folders.file("labels.pdf");
        // Installed by hand because the print helper presses the analysis window's own button,
        // while these pages come from the label window.
        report::TReportPreview::installPrinterChoice(
            [&](QWidget *, const report::Document &) { return PdfPrinter(pdf); });
        withModal(
            "FrmLabelPrint",
            [&](QDialog &d) {
                installModalHook([](QDialog &preview) { child<QPushButton>(preview, "btnPrint")->click(); });
                static_cast<TFrmLabelPrint &>(d).btnPrnClick();
            },
            [&] { menu("DM라벨 출력"); });
        report::TReportPreview::installPrinterChoice({});
        const QString labels = PdfPagesText(pdf).join('\n');
        QVERIFY2(labels.contains("김철수") && labels.contains("이영희"), qPrintable(labels));
        QVERIFY2(!labels.contains("최지영"), qPrintable(labels));
    }

    void layoutIsKeptPerSetAndADamagedOneIgnored()
    {
        choose(0);
        selectColumn("gName");
        menu("필드 숨기기");
        menu("필드 정보 저장");
        // The column number is remembered so that the next set can be asked about the same
        // position, which must not inherit the hiding.
        const int name = grid()->currentIndex().column();
        choose(1);
        QVERIFY(!grid()->isColumnHidden(name));
        choose(0);
        QVERIFY(grid()->isColumnHidden(name));
        IniFile ini(SettingsFilePath());
        // The section is the letter A followed by the set's title, with one key per field; the
        // third comma-separated value is 1 for a hidden column.
        QCOMPARE(ini.readString("A고객 등록 현황", "gName").section(',', 2, 2), QString("1"));
        // A hand-edited section with a column placed twice: the set's own layout.
        ini.writeString("A고객 등록 현황", "Nai", "0,80,0,0");
        choose(0);
        QVERIFY(!grid()->isColumnHidden(name));
        QCOMPARE(grid()->horizontalHeader()->logicalIndex(0), 0);
    }

    void messagesFillTheBulkSmsWindowWithCustomersWhoAllowIt()
    {
        SmsScript script(store->folders.program());
        script.write({});
        choose(2);
        // Starts at -1 so that a window that was not read cannot be mistaken for one with no
        // recipients.
        int recipients = -1;
        withModal(
            "FrmSurem", [&](QDialog &d) { recipients = static_cast<TFrmSurem &>(d).Recipients().rowCount(); },
            [&] { child<QPushButton>(*window, "btnMessage")->click(); });
        // 00002 twice, 00001 once; 00003 refuses mail.
        QCOMPARE(recipients, 3);
        // The bar counts the rows gone through, four sales, and not the three recipients taken
        // from them.
        QCOMPARE(child<QProgressBar>(*window, "ProgressBar1")->value(), 4);
        choose(3);
        QVERIFY(!child<QPushButton>(*window, "btnMessage")->isEnabled());
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstAnalyze)
#include "tst_analyze.moc"
