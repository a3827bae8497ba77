#include "analysis/DmLabels.h"
#include "analysis/uLabelPrint.h"
#include "report/WidgetReportPreview.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "widgets/WidgetModal.h"

#include "support/PdfPrinter.h"
#include "support/PdfText.h"
#include "support/TestStore.h"
#include "support/WidgetInput.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <memory>

using namespace kivotra;
using namespace kivotra::test;

namespace {

const QString Allowed = QStringLiteral("허용");

QString two(int i)
{
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

void addCustomer(int i, const QString &dmyn = Allowed)
{
    // Straight into the table: the labels cut what the store would not.
    Exec(Store(), "INSERT INTO Gomast (Gono, gName, Dmyn, Juso1, Juso2, Zipcode) VALUES (?, ?, ?, ?, ?, ?)",
         {"C" + two(i), "고객" + two(i), dmyn, "주소일" + two(i), "주소이" + two(i), "123-4" + two(i)});
}

void addSale(int customer, const QString &date)
{
    Exec(Store(), "INSERT INTO InOut (Gono, GDate, OutPay) VALUES (?, ?, 1000)", {"C" + two(customer), date});
}

// A set as the analysis window hands it over: prepared, so that every
// "출력" can run it again, and run once.
QSqlQuery preparedSet(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(Store());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("the set failed: %s", qPrintable(q.lastError().text()));
    return q;
}

QSqlQuery customerSet()
{
    return preparedSet("SELECT Gono, gName, Dmyn, Juso1, Juso2, Zipcode FROM Gomast WHERE Gono >= ? ORDER BY Gono",
                       {"C"});
}

// The sales set: a row per sale, its columns named in another case.
QSqlQuery salesSet()
{
    return preparedSet("SELECT i.GDate, g.GONO, g.GNAME, g.DMYN, g.JUSO1, g.JUSO2, g.ZIPCODE FROM InOut i "
                       "JOIN Gomast g ON g.Gono = i.Gono ORDER BY i.GDate, i.Num");
}

struct Cell {
    int page, column, row;
};

// "Column by column": eight cells down the left column, then the right.
Cell cellOf(int index)
{
    return {index / 16, index % 16 / 8, index % 8};
}

} // namespace

class TstLabelPrint : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;

    // Opens the window on the set and the rows counted of it as the analysis
    // window does, types each blank count and presses "출력" with the
    // keyboard, and prints each preview to a PDF; returns the PDFs (an empty name where no preview
    // opened).
    QStringList print(QSqlQuery rows, int counted, const QList<int> &blankCounts)
    {
        QStringList pdfs;
        QString next;
        report::TReportPreview::installPrinterChoice(
            [&](QWidget *, const report::Document &) { return PdfPrinter(next); });
        installModalHook([&](QDialog &d) {
            QVERIFY(takeKeyboard(d));
            if (auto *preview = qobject_cast<report::TReportPreview *>(&d)) {
                QVERIFY(pressWithSpace(child<QPushButton>(d, "btnPrint")));
                pdfs.last() = next;
                preview->accept();
                return;
            }
            auto *window = qobject_cast<TFrmLabelPrint *>(&d);
            QVERIFY(window);
            QCOMPARE(window->windowTitle(), QStringLiteral("DM 라벨 출력"));
            QCOMPARE(window->edtBlank->value(), 0);
            for (int blanks : blankCounts) {
                QVERIFY(takeKeyboard(d)); // again after each preview
                window->edtBlank->setFocus();
                window->edtBlank->selectAll();
                QTest::keyClicks(QApplication::focusWidget(), QString::number(blanks));
                QCOMPARE(window->edtBlank->value(), blanks);
                next = store->folders.file(QStringLiteral("labels%1.pdf").arg(pdfs.size()));
                pdfs.append(QString());
                QVERIFY(pressWithSpace(child<QPushButton>(d, "btnPrn")));
            }
            QVERIFY(pressWithSpace(child<QPushButton>(d, "BitBtn3")));
        });
        OpenDmLabels(std::move(rows), counted, nullptr);
        installModalHook({});
        report::TReportPreview::installPrinterChoice({});
        return pdfs;
    }

    // Where the label of each address (its first line) stands.
    static QMap<QString, PdfLine> addressLines(const QString &pdf)
    {
        QMap<QString, PdfLine> lines;
        for (const PdfLine &l : PdfLines(pdf))
            if (l.text.startsWith(QStringLiteral("주소일")))
                lines.insert(l.text, l);
        return lines;
    }

    static void verifyCell(const PdfLine &line, const Cell &cell)
    {
        // Left margin 5 and top margin 16, cells 101.5 by 33.9, the first
        // address line 10 in from the cell's left and 3.4 down.
        QVERIFY2(line.page == cell.page, qPrintable(line.text));
        QVERIFY2(qAbs(line.x - (5 + 10 + 101.5 * cell.column)) < 1, qPrintable(line.text));
        QVERIFY2(qAbs(line.y - (16 + 3.4 + 33.9 * cell.row)) < 1.5, qPrintable(line.text));
    }

private Q_SLOTS:
    void init() { store = std::make_unique<TestStore>(); }
    void cleanup() { store.reset(); }

    void labelsTakeTheirCells_data()
    {
        QTest::addColumn<int>("blanks");
        QTest::addColumn<int>("customers");
        QTest::addColumn<int>("pages");
        QTest::newRow("three blanks, one customer") << 3 << 1 << 1;
        QTest::newRow("no blank") << 0 << 1 << 1;
        QTest::newRow("down the left column, then the right") << 5 << 6 << 1;
        QTest::newRow("seventeen customers") << 0 << 17 << 2;
        QTest::newRow("blanks past a sheet") << 17 << 1 << 2;
    }
    void labelsTakeTheirCells()
    {
        QFETCH(int, blanks);
        QFETCH(int, customers);
        QFETCH(int, pages);
        for (int i = 1; i <= customers; ++i)
            addCustomer(i);
        const QString pdf = print(customerSet(), customers, {blanks}).value(0);
        QCOMPARE(PdfPagesText(pdf).size(), pages);
        const QMap<QString, PdfLine> lines = addressLines(pdf);
        QCOMPARE(lines.size(), customers);
        for (int i = 1; i <= customers; ++i) {
            const QString address = "주소일" + two(i);
            QVERIFY2(lines.contains(address), qPrintable(address));
            verifyCell(lines[address], cellOf(blanks + i - 1));
        }
    }

    void aLabelHoldsItsFieldsCutToSize()
    {
        // 45 bytes of address and a 22-byte name: cut at 40 and 20 bytes.
        Exec(Store(), "INSERT INTO Gomast (Gono, gName, Dmyn, Juso1, Juso2, Zipcode) VALUES (?, ?, ?, ?, ?, ?)",
             {"C77", "가나다라마바사아자차카", Allowed, "가나다라마바사아자차카타파하가나다라마바사아자A",
              "둘째줄", "123-456"});
        const QString pdf = print(customerSet(), 1, {0}).value(0);
        const QStringList lines = SqueezedLines(PdfPagesText(pdf).value(0));
        QCOMPARE(lines.value(0), QStringLiteral("가나다라마바사아자차카타파하가나다라마바"));
        QCOMPARE(lines.value(1), QStringLiteral("둘째줄"));
        QCOMPARE(lines.value(2), QStringLiteral("C77 가나다라마바사아자차 님 귀하"));
        QCOMPARE(lines.value(3), QStringLiteral("123-456"));
        QCOMPARE(lines.size(), 4);
        // Name and postal code stand right-aligned in their boxes.
        for (const PdfLine &l : PdfLines(pdf)) {
            if (l.text == QStringLiteral("123-456"))
                QVERIFY(l.x > 5 + 52 + 10);
        }
    }

    // Every field at the full size its label box takes, in Hangul and in
    // the capitals and digits that take more room a byte: each prints whole
    // on its own line, inside its label, clear of the others.
    void theLongestTextsStayOnTheirLinesInsideTheLabel_data()
    {
        QTest::addColumn<QStringList>("fields"); // Gono, gName, Juso1, Juso2, Zipcode
        QTest::newRow("Hangul") << QStringList{"C999999999", "가나다라마바사아자차",
                                               "가나다라마바사아자차카타파하가나다라마바",
                                               "서울특별시강남구테헤란로사이칠위워크타워", "999-999"};
        QTest::newRow("capitals and digits")
            << QStringList{"C999999999", "(주)KOREA FOODS 본사", "SEOUL GANGNAM-GU TEHERAN-RO 427 WEWORK12",
                           "MAPO-GU WORLDCUP-RO 1203-45 B-DONG 1501", "999-999"};
    }
    void theLongestTextsStayOnTheirLinesInsideTheLabel()
    {
        QFETCH(QStringList, fields);
        // The last two cells of the sheet, down the right column.
        for (int label = 0; label < 2; ++label)
            Exec(Store(),
                 "INSERT INTO Gomast (Gono, gName, Dmyn, Juso1, Juso2, Zipcode) VALUES (?, ?, ?, ?, ?, ?)",
                 {fields[0].chopped(1) + QString::number(label), fields[1], Allowed, fields[2], fields[3],
                  fields[4]});
        const QString pdf = print(customerSet(), 2, {14}).value(0);
        const QStringList page = SqueezedLines(PdfPagesText(pdf).value(0));
        for (int label = 0; label < 2; ++label)
            QCOMPARE(page.mid(label * 4, 4),
                     (QStringList{fields[2], fields[3],
                                  fields[0].chopped(1) + QString::number(label) + " " + fields[1] + " 님 귀하",
                                  fields[4]}));
        // Each line inside the printing area of its label, apart from the others.
        const QList<PdfLine> lines = PdfLines(pdf);
        for (const PdfLine &l : lines) {
            const double top = 16 + 33.9 * std::floor((l.y - 16) / 33.9), left = 5 + 101.5;
            QVERIFY2(l.x >= left + 10 - 0.5 && l.right <= left + 90 + 0.5, qPrintable(l.text));
            QVERIFY2(l.bottom <= top + 33.9, qPrintable(l.text));
            for (const PdfLine &other : lines)
                QVERIFY2(&other == &l || other.x >= l.right || other.right <= l.x || other.y >= l.bottom - 0.3
                             || other.bottom <= l.y + 0.3,
                         qPrintable(l.text + " / " + other.text));
        }
    }

    void refusalsAndRepeatedCustomersAreLeftOut()
    {
        addCustomer(1);
        addCustomer(2, QStringLiteral("거부"));
        addCustomer(3);
        addSale(1, "2026-03-01");
        addSale(2, "2026-03-02");
        addSale(1, "2026-03-03");
        addSale(3, "2026-03-04");
        addSale(3, "2026-03-05");
        const QString pdf = print(salesSet(), 5, {2}).value(0);
        const QString text = PdfPagesText(pdf).value(0);
        QCOMPARE(text.count(QStringLiteral("고객01")), 1);
        QCOMPARE(text.count(QStringLiteral("고객02")), 0);
        QCOMPARE(text.count(QStringLiteral("C02")), 0);
        const QMap<QString, PdfLine> lines = addressLines(pdf);
        QCOMPARE(lines.size(), 2);
        verifyCell(lines.value("주소일01"), cellOf(2));
        verifyCell(lines.value("주소일03"), cellOf(3));
    }

    // The customer bar runs on the rows counted before the window opened;
    // it ends full whether the set held as many rows, fewer (the count took
    // in refusals or repeated customers) or more (rows added since).
    void theProgressBarsCountBlanksAndRows_data()
    {
        QTest::addColumn<int>("counted");
        QTest::addColumn<int>("full");
        QTest::newRow("as counted") << 3 << 3;
        QTest::newRow("fewer than counted") << 5 << 5;
        QTest::newRow("more than counted") << 1 << 3;
    }
    void theProgressBarsCountBlanksAndRows()
    {
        QFETCH(int, counted);
        QFETCH(int, full);
        addCustomer(1);
        addSale(1, "2026-03-01");
        addSale(1, "2026-03-02");
        addSale(1, "2026-03-03");
        TFrmLabelPrint window(salesSet(), counted);
        window.show();
        QCOMPARE(window.edtBlank->maximum() >= 99999, true);
        window.edtBlank->setValue(4);
        installModalHook([](QDialog &d) { d.accept(); });
        window.btnPrnClick();
        installModalHook({});
        QCOMPARE(window.pbBlanks->value(), 4);
        QCOMPARE(window.pbBlanks->maximum(), 4);
        QCOMPARE(window.pbCustomers->value(), full);
        QCOMPARE(window.pbCustomers->maximum(), full);
    }

    void everyPrintRunsTheSetAgain()
    {
        addCustomer(1);
        addCustomer(2);
        const QStringList pdfs = print(customerSet(), 2, {0, 1});
        QCOMPARE(pdfs.size(), 2);
        QCOMPARE(addressLines(pdfs[0]).keys(), QStringList({"주소일01", "주소일02"}));
        verifyCell(addressLines(pdfs[1]).value("주소일02"), cellOf(2));
    }

    void nobodyToMailIsSaid()
    {
        addCustomer(1, QStringLiteral("거부"));
        addCustomer(2, QString());
        QCOMPARE(print(customerSet(), 2, {0}), QStringList{QString()});
        QCOMPARE(print(salesSet(), 0, {0}), QStringList{QString()}); // no sale at all
        QCOMPARE(store->prompter.shown, QStringList({NoDmLabelsMessage, NoDmLabelsMessage}));
        QCOMPARE(store->prompter.lastBox(), ScriptedPrompter::Box::Information);
    }

    void aMissingColumnIsAnError()
    {
        addCustomer(1);
        QCOMPARE(print(preparedSet("SELECT Gono, gName, Dmyn, Juso1, Juso2 FROM Gomast"), 1, {0}),
                 QStringList{QString()});
        QCOMPARE(store->prompter.shown,
                 QStringList{QStringLiteral("DM 라벨에 필요한 항목이 조회 결과에 없습니다: zipcode")});
        QCOMPARE(store->prompter.lastBox(), ScriptedPrompter::Box::Error);
    }
};

QTEST_MAIN(TstLabelPrint)
#include "tst_labelprint.moc"
