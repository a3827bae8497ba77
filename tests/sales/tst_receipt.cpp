/*
 * Prints one receipt per test into a PDF and measures the result, as text lines with positions or
 * as a page image. Before each test, init builds a new store with a shop, a customer and a sale,
 * fixes the clock and routes printing to the PDF. Tests then add a logo file or change the printer
 * setting where needed before calling PrintReceipt. The printer factory and the clock outlast a
 * test, so cleanup resets both.
 */
#include "customers/CustomerRecords.h"
#include "foundation/Clock.h"
#include "sales/Receipt.h"
#include "sales/SaleEntry.h"
#include "sales/WidgetReceiptPrinter.h"
#include "settings/Settings.h"
#include "store/BusinessInfo.h"
#include "store/CreateDB.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "support/PdfPrinter.h"
#include "support/PdfText.h"
#include "widgets/WidgetPrinters.h"

#include "support/TestStore.h"
#include <QFile>
#include <QImage>
#include <QTest>

using namespace kivotra;
using namespace kivotra::test;

namespace {

// Lowest grey value in the area, edges included, since QRect's bottom and right are its last
// pixels. An empty area gives 255, the same as white.
int darkest(const QImage &page, QRect area)
{
    int value = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            value = qMin(value, qGray(page.pixel(x, y)));
    return value;
}

} // namespace

class TstReceipt : public QObject {
    Q_OBJECT

    std::unique_ptr<TestStore> store;
    // The key of the customer's row, used to ask for the receipt; the number printed on it is
    // 00042.
    qint64 customer = 0;
    qint64 saleNum = 0;
    QString pdf;

    void printToPdf()
    {
        // The path lies in the store's folder, so the store must exist first. The factory reads
        // the member when it is called, not when it is installed.
        pdf = store->folders.file("receipt.pdf");
        installReceiptPrinterFactory([this] { return PdfPrinter(pdf); });
    }

    // Every receipt line as printed, its text's top left corner within half
    // a millimetre of its place. The text layer holds the printed words:
    // blanks at a line's ends are not in it, nor a line of blanks alone,
    // and a line's first word starts after its leading blanks (a blank of
    // the receipt's face is half its 3 mm cell).
    void compareLines(const QList<PdfLine> &lines, const QStringList &printed)
    {
        // Tops in tenths of a millimetre, one for each receipt line, so a caller may pass at most
        // twelve lines.
        const QList<int> tops = {30, 80, 180, 220, 260, 300, 340, 380, 420, 460, 500, 540};
        int at = 0;
        for (int i = 0; i < printed.size(); ++i) {
            const QString text = printed[i].simplified();
            if (text.isEmpty())
                continue;
            // Two counters run here: i picks the line's place, at the next line found in the PDF.
            // A blank line uses up a place but no PDF line.
            QVERIFY2(at < lines.size(), qPrintable(text));
            const PdfLine &line = lines[at++];
            const qsizetype blanks = printed[i].indexOf(text.first(1));
            // The first two lines start at 22 mm, the rest at 1 mm. " 회원번호: 00042" has one leading
            // blank, so its text is expected at 1 + 1.5 = 2.5 mm.
            const double x = (i < 2 ? 22.0 : 1.0) + 1.5 * blanks;
            const QString where = QString("%1 at %2, %3 mm").arg(text).arg(line.x).arg(line.y);
            QCOMPARE(line.text, text);
            QVERIFY2(qAbs(line.y - tops[i] / 10.0) < 0.5, qPrintable(where));
            QVERIFY2(qAbs(line.x - x) < 0.5, qPrintable(where));
        }
        // Catches extra text in the PDF that no expected line accounts for.
        QCOMPARE(lines.size(), at);
    }

private Q_SLOTS:
    void init()
    {
        store = std::make_unique<TestStore>();
        BusinessInfo shop;
        shop.Sangho = "키보트라 커피";
        shop.SaNo = "123-45-67890";
        shop.Name = "김대표";
        shop.Tel = "02-123-4567";
        shop.Juso1 = "서울시 중구";
        shop.Juso2 = "명동 1가";
        SaveBusinessInfo(Store(), shop);
        customer = InsertRecord(Store(), "Gomast", NewCustomerValues("00042", "홍길동", QDate(2026, 1, 1)));
        // Three days after the sale's date, so the test can tell which of the two the receipt
        // prints.
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(14, 5, 59)));
        // 5,000 cash and 4,000 card with 1,000 points used: -300 points and
        // a negative balance.
        SaleInput sale;
        sale.customerNum = customer;
        sale.date = "2026-03-01";
        sale.product = "커피";
        sale.payment.set(PaymentSplit::Sale, 10000);
        sale.payment.set(PaymentSplit::UsePoint, 1000);
        sale.payment.set(PaymentSplit::Cash, 5000);
        saleNum = ApplySale(Store(), sale).saleNum;
        printToPdf();
    }
    void cleanup()
    {
        installReceiptPrinterFactory({});
        Clock::setFixed(std::nullopt);
        store.reset();
    }

    void printsTheLinesAtTheirPlaces()
    {
        PrintReceipt(Store(), customer, saleNum);
        // The transaction time is the fixed clock's, not the sale's 2026-03-01. Both address parts
        // share one line, and the closing blank line has a place but no text to compare.
        compareLines(PdfLines(pdf),
                     {"영  수  증    ", "= = = = = = = = = = = = =", " 회원번호: 00042", " 회원성명: 홍길동",
                      " 적립누계: -300", " 판매금액: 10,000", " 적립금액: -300", " 키보트라 커피  [123-45-67890]",
                      " 김대표 TEL:02-123-4567", " 서울시 중구 명동 1가", " 거래일시: 2026-03-04 14:05:59", " "});
        QCOMPARE(PdfTitle(pdf), QString("영수증"));
    }

    void drawsTheFrameAndTheLogo()
    {
        // 300 by 40 has the same 7.5 to 1 shape as the 75 by 10 mm space, so the picture fills it
        // whether stretched or kept in proportion.
        QImage logo(300, 40, QImage::Format_RGB32);
        logo.fill(Qt::red);
        QVERIFY(logo.save(store->folders.file("logo.bmp"), "BMP"));
        PrintReceipt(Store(), customer, saleNum);
        const QImage page = PdfPage(pdf, store->folders.file("page"));
        QVERIFY(!page.isNull());
        // The logo fills 1.5 to 76.5 mm across and 58 to 68 mm down.
        auto red = [&page](QPoint p) {
            const QColor c = page.pixel(p);
            return c.red() > 240 && c.green() < 16 && c.blue() < 16;
        };
        // The page image has 10 pixels to the millimetre. These points lie half a millimetre
        // inside the logo's edges and the next ones half a millimetre outside, which pins its
        // place and size.
        for (const QPoint &inside : {QPoint(20, 585), QPoint(390, 630), QPoint(760, 675)})
            QVERIFY(red(inside));
        for (const QPoint &outside : {QPoint(10, 630), QPoint(770, 630), QPoint(390, 575), QPoint(390, 685)})
            QVERIFY(!red(outside));
        // The frame's bottom and right edges, 62 mm down and 72 mm across.
        QVERIFY(darkest(page, QRect(8, 617, 1, 6)) < 128);
        QVERIFY(darkest(page, QRect(717, 300, 6, 1)) < 128);
        // Just right of the frame the paper must be light again, so a dark area cannot pass for
        // the edge.
        QVERIFY(darkest(page, QRect(730, 300, 6, 1)) > 200);
    }

    void anUnreadableLogoStillFinishesThePage()
    {
        QFile bad(store->folders.file("logo.bmp"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        // The error must still reach the caller, but only after a complete PDF with all the text
        // has been written.
        QVERIFY_THROWS_EXCEPTION(ReceiptError, PrintReceipt(Store(), customer, saleNum));
        QCOMPARE(PdfLines(pdf).size(), 11); // the last line is a blank
    }

    void aPrinterBeyondTheListIsRefused()
    {
        installReceiptPrinterFactory({});
        // Indexes count from 0, so the list's size is the first one past its end. This holds with
        // no printers installed too, where 0 is already out of range.
        QVERIFY(WritePrinterIndex(int(InstalledPrinterNames().size())));
        try {
            PrintReceipt(Store(), customer, saleNum);
            QFAIL("printed");
        } catch (const ReceiptError &e) {
            QVERIFY(e.message().contains("프린터"));
        }
    }
};

QTEST_MAIN(TstReceipt)
#include "tst_receipt.moc"
