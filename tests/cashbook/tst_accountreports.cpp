/*
 * Checks the cash book, the totals by account and the ledger by account by printing each report to
 * a PDF and reading its text back. init() builds a new store with a small book before each test,
 * and linesOf() prints a report from it and returns the text lines in page order, which the tests
 * compare with whole expected rows. A test that needs other data changes the store before it
 * prints. The clock is held still because the time of printing stands on the page.
 */
#include "cashbook/AccountReports.h"
#include "cashbook/Accounts.h"
#include "cashbook/CashBook.h"
#include "foundation/Clock.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "support/PdfText.h"

#include "support/TestStore.h"

#include <QTest>
#include <tuple>

using namespace kivotra;
using namespace kivotra::test;

class TstAccountReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

    // The default period is January 2026, which leaves out the February entry made in init(). The
    // lines of all pages run on in one list, so the last element is the foot of the last page.
    // Expected rows are written with single blanks between the cells.
    QStringList linesOf(AccountReportKind kind, const QString &from = "2026-01-01",
                        const QString &to = "2026-01-31")
    {
        const QString pdf = store->folders.file("report.pdf");
        report::WritePdf(AccountReport(Store(), kind, from, to), pdf);
        QStringList lines;
        for (const QString &page : PdfPagesText(pdf))
            lines += SqueezedLines(page);
        return lines;
    }

private Q_SLOTS:
    void init()
    {
        // The tests look for exactly this time on the printed page. cleanup() releases the clock
        // again, so the fixed time does not outlast the test.
        Clock::setFixed(QDateTime(QDate(2026, 2, 3), QTime(14, 5, 6)));
        store = std::make_unique<TestStore>();
        QSqlDatabase db = Store();
        // A code the table holds twice, as an old table may: written past
        // the program, which takes a free code for every new account.
        for (auto [code, name, kind] : {std::tuple{"0001", "식대", ExpenseKind},
                                        {"0002", "매출", IncomeKind},
                                        {"0002", "매출중복", IncomeKind}})
            InsertRecord(db, "Gaejung", {{"GaejungCode", code}, {"GaejungName", name}, {"InorOut", kind}});
        // Over January the balance runs 1,000, 1,500, 1,200, 1,400. The two entries under 0002
        // also show whether the doubled account code counts them twice: income of 3,000 instead of
        // 1,500.
        AddEntry(db, {0, "2026-01-05", "0002", "매출", "오전", 1000, 0});
        AddEntry(db, {0, "2026-01-05", "0002", "매출", "오후", 500, 0});
        AddEntry(db, {0, "2026-01-06", "0001", "식대", "점심", 0, 300});
        // Code 0003 has no row in Gaejung, so only the entry itself holds the code and name. The
        // cash book and its sums include it, the ledger leaves it out.
        AddEntry(db, {0, "2026-01-07", "0003", "폐지계정", "정리", 200, 0}); // its account was deleted
        AddEntry(db, {0, "2026-02-10", "0001", "식대", "다음 달", 0, 50});
    }
    void cleanup()
    {
        store.reset();
        Clock::setFixed(std::nullopt);
    }

    void cashBook()
    {
        const QStringList lines = linesOf(AccountReportKind::CashBook);
        const QString all = lines.join('\n');
        QVERIFY(all.contains("현금 출납부"));
        QVERIFY(all.contains("2026-02-03 14:05:06"));
        // The last two syllables are looked for one by one, so the check holds whether they are
        // printed side by side or apart.
        for (const char *box : {"담당", "과장", "부장", "사장", "결", "재"})
            QVERIFY2(all.contains(QString::fromUtf8(box)), box);
        QVERIFY(lines.contains("년월일 계정코드 계정명 내용 수입 지출 잔금"));
        const int first = lines.indexOf("2026-01-05 0002 매출 오전 1,000 0 1,000");
        // indexOf() gives -1 for a missing row. 0 fails as well, because the title has to stand
        // above the first entry.
        QVERIFY(first > 0);
        QCOMPARE(
            lines.mid(first, 4),
            QStringList({"2026-01-05 0002 매출 오전 1,000 0 1,000", "2026-01-05 0002 매출 오후 500 0 1,500",
                         "2026-01-06 0001 식대 점심 0 300 1,200", "2026-01-07 0003 폐지계정 정리 200 0 1,400"}));
        // Income is 1,000 + 500 + 200 = 1,700; less the 300 spent this gives 1,400, the same as
        // the balance in the last row.
        QVERIFY(lines.contains("총4건 수입합계: 1,700 지출합계: 300 잔금합계: 1,400"));
        QCOMPARE(lines.last(), QStringLiteral("1/1"));
    }

    void cashBookPositions()
    {
        const QString pdf = store->folders.file("positions.pdf");
        report::WritePdf(AccountReport(Store(), AccountReportKind::CashBook, "2026-01-01", "2026-01-31"), pdf);
        double heading = -1, header = -1, row = -1, clerk = -1;
        // The first entry row is kept and later ones are passed over, while the other three take
        // their last match. A line that is not found leaves its -1, which fails the comparisons
        // below.
        for (const PdfLine &l : PdfLines(pdf)) {
            if (l.text.startsWith("현"))
                heading = l.y;
            if (l.text.startsWith("년월일"))
                header = l.y;
            if (l.text.startsWith("2026-01-05"))
                row = row < 0 ? l.y : row;
            if (l.text.startsWith("담당"))
                clerk = l.x;
        }
        // y grows down the page here, so a smaller value stands higher: title, column header,
        // first entry.
        QVERIFY(heading > 10 && heading < header && header < row);
        QVERIFY(clerk > 120); // the approval box stands at the right of the title
    }

    void emptyPeriodStillPrints()
    {
        const QStringList lines = linesOf(AccountReportKind::CashBook, "2025-01-01", "2025-01-31");
        QVERIFY(lines.contains("년월일 계정코드 계정명 내용 수입 지출 잔금"));
        QVERIFY(lines.contains("총0건 수입합계: 0 지출합계: 0 잔금합계: 0"));
    }

    void totalsByAccount()
    {
        // Takes out the 200 booked under 0003 and puts the same 200 back under 0000, so the grand
        // totals remain 1,700, 300 and 1,400.
        DeletePeriod(Store(), "2026-01-07", "2026-01-07"); // the carry-forward entry is a row of its own
        const QStringList lines = linesOf(AccountReportKind::Totals);
        QVERIFY(lines.join('\n').contains("계정별 합계"));
        const int header = lines.indexOf("계정코드 계정명 수입금액 지출금액 잔여금액");
        QVERIFY(header > 0);
        // 0002 has to appear once with 1,500, although the account table holds that code twice.
        // The closing line counts the rows above it, not the entries.
        QCOMPARE(lines.mid(header + 1, 4),
                 QStringList({"0000 자료삭제 200 0 200", "0001 식대 0 300 -300", "0002 매출 1,500 0 1,500",
                              "총 3 건입니다. 1,700 300 1,400"}));
    }

    void ledgerByAccount()
    {
        const QStringList lines = linesOf(AccountReportKind::Ledger);
        const int start = lines.indexOf("계정코드: 0001 계정명: 식대");
        QVERIFY(start > 0);
        QVERIFY(lines.first().contains("계정별 원장"));
        // A subtotal of zero is printed as a blank: 0001 has no income and 0002 no expense. The
        // grand total counts three entries and 1,500 of income, without the 200 of the account
        // that is gone.
        QCOMPARE(lines.mid(start, 9),
                 QStringList({"계정코드: 0001 계정명: 식대", "1 2026-01-06 점심 0 300",
                              "소계 총 1 건 입니다. 수입소계 지출소계 300", "계정코드: 0002 계정명: 매출",
                              "1 2026-01-05 오전 1,000 0", "2 2026-01-05 오후 500 0",
                              "소계 총 2 건 입니다. 수입소계 1,500 지출소계",
                              "총계 총 3 건 입니다. 수입합계 1,500 지출합계 300", "1/1"}));
        QVERIFY(!lines.join('\n').contains("폐지계정") && !lines.join('\n').contains("정리"));
    }

    void ledgerHeaderOnEveryPage()
    {
        QSqlDatabase db = Store();
        for (int i = 0; i < 60; ++i)
            AddEntry(db, {0, "2026-01-20", "0001", "식대", QString("반찬%1").arg(i), 0, 10});
        const QString pdf = store->folders.file("long.pdf");
        report::WritePdf(AccountReport(db, AccountReportKind::Ledger, "2026-01-01", "2026-01-31"), pdf);
        const QStringList pages = PdfPagesText(pdf);
        // The 60 entries made here and three from init() give the 63 in the total. A failed
        // comparison ends the test at this point, before pages[1] is read from a list that may be
        // shorter.
        QCOMPARE(pages.size(), 2);
        for (const QString &p : pages)
            QVERIFY(p.contains("계정별 원장") && p.contains("2026-02-03 14:05:06"));
        QVERIFY(pages[1].contains("총계 총 63 건 입니다."));
        // The group went on over the page: its heading stands again above it.
        QVERIFY(SqueezedLines(pages[1]).contains("계정코드: 0001 계정명: 식대 (계속)"));
        QVERIFY(!pages[0].contains("(계속)"));
    }

    // The longest names and texts the fields hold and the largest amounts
    // and balances the store holds print whole, apart from their neighbours.
    void largestValuesPrintWhole_data()
    {
        // The report kind travels as a plain int and is cast back to the enum in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("rows");
        const QString name = "가나다라마바사아자차카타파하갸"; // 15 syllables: 30 bytes
        const QString text = "내용이아주긴거래의설명입니다요";
        // An expense of the largest amount takes the balance below zero, an
        // income of it brings it back.
        QTest::newRow("cash book") << int(AccountReportKind::CashBook)
                                   << QStringList{"2026-01-10 0009 " + name + " " + text + " 0 999,999,999,999 "
                                                      + "-999,999,998,599",
                                                  "2026-01-11 0009 " + name + " " + text
                                                      + " 999,999,999,999 0 1,400"};
        QTest::newRow("totals") << int(AccountReportKind::Totals)
                                << QStringList{"0009 " + name + " 999,999,999,999 999,999,999,999 0"};
        QTest::newRow("ledger") << int(AccountReportKind::Ledger)
                                << QStringList{"계정코드: 0009 계정명: " + name,
                                               "1 2026-01-10 " + text + " 0 999,999,999,999",
                                               "2 2026-01-11 " + text + " 999,999,999,999 0"};
    }
    void largestValuesPrintWhole()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, rows);
        QSqlDatabase db = Store();
        const QString name = "가나다라마바사아자차카타파하갸";
        Account account{0, "0009", name, ExpenseKind};
        SaveAccount(db, account);
        // The balance stands at 1,400 after 2026-01-07. This entry takes it to 1,400 -
        // 999,999,999,999 = -999,999,998,599, and the next one returns it to 1,400.
        AddEntry(db, {0, "2026-01-10", "0009", name, "내용이아주긴거래의설명입니다요", 0, 999999999999.0});
        AddEntry(db, {0, "2026-01-11", "0009", name, "내용이아주긴거래의설명입니다요", 999999999999.0, 0});
        const QStringList lines = linesOf(AccountReportKind(kind));
        // Only whole lines match, so a cut text or two cells run together fail. The message then
        // shows the missing row and all the lines that were printed.
        for (const QString &row : rows)
            QVERIFY2(lines.contains(row), qPrintable(row + "\n" + lines.join('\n')));
    }
};

// Drawing text into a PDF needs fonts, and with them the GUI application object that QTEST_MAIN
// creates when Qt GUI is linked.
QTEST_MAIN(TstAccountReports)
#include "tst_accountreports.moc"
