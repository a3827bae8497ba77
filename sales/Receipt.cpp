/*
 * Collects what a receipt shows from the store, turns it into positioned lines of text and paints
 * them with a frame and an optional logo. Positions stay in tenths of a millimetre with y upwards
 * until they are drawn, where y is negated and the painter is scaled to the device's resolution.
 * Loading and drawing are separate, so the drawing needs no database.
 */
#include "sales/Receipt.h"

#include "foundation/Clock.h"
#include "foundation/ProcessState.h"
#include "report/ReportText.h"
#include "store/Records.h"
#include "store/StoreError.h"
#include "text/NumberFormat.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>

namespace kivotra {

namespace {

// The receipt's fixed-pitch face, GulimChe on the shop's old computers.
const QString ReceiptFontFamily = QStringLiteral("NanumGothicCoding");

// A font whose character cell (ascent and descent) is the given height in
// the painter's units, as receipt heights are cell heights.
QFont receiptFont(int height, bool bold)
{
    QFont font(ReceiptFontFamily);
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(bold);
    // Measured at a large size so that rounding hardly matters, then scaled down. If the cell
    // measures 1150 at 1000 pixels, a height of 30 gives 30 * 1000 / 1150, rounded to 26. The
    // lower limit of 1 is there because a pixel size must be positive.
    constexpr int probe = 1000;
    font.setPixelSize(probe);
    const QFontMetricsF metrics(font);
    const qreal cell = metrics.ascent() + metrics.descent();
    font.setPixelSize(qMax(1, qRound(height * probe / (cell > 0 ? cell : probe))));
    return font;
}

// Receipt coordinates (y upwards) in the painter's (y downwards).
QRect onPage(const QRect &r)
{
    // Only the top edge changes sign, the size keeps growing downwards: the logo box at y -580
    // with height 100 covers 580 to 680 on the page.
    return {r.x(), -r.y(), r.width(), r.height()};
}

QString money(double value)
{
    return FormatNumber(value, QStringLiteral(",0"));
}

} // namespace

ReceiptData LoadReceiptData(QSqlDatabase db, qint64 customerNum, qint64 saleNum)
{
    ReceiptData data;
    QSqlQuery customer =
        Exec(db, QStringLiteral("SELECT Gono, gName, BonusJanPay FROM Gomast WHERE Num = ?"), {customerNum});
    if (!customer.next())
        throw StoreError(QStringLiteral("고객 자료가 없습니다."));
    data.gono = customer.value(0).toString();
    data.name = customer.value(1).toString();
    data.balance = customer.value(2).toDouble();
    // Looked up by its own number alone, without comparing the customer, so the caller must pass a
    // pair that belongs together.
    QSqlQuery sale = Exec(db, QStringLiteral("SELECT OutPay, bPoint FROM InOut WHERE Num = ?"), {saleNum});
    if (!sale.next())
        throw StoreError(QStringLiteral("거래 내역이 없습니다."));
    data.sale = sale.value(0).toDouble();
    data.points = sale.value(1).toDouble();
    data.shop = LoadBusinessInfo(db);
    data.printedAt = Clock::now();
    return data;
}

QList<ReceiptText> ReceiptTexts(const ReceiptData &d)
{
    const BusinessInfo &s = d.shop;
    // The lines from the customer number on are 40 units (4 mm) apart. The last one ends at -570,
    // just above the logo box at -580, so another line would run into the logo.
    return {
        {220, -30, 50, true, QStringLiteral("영  수  증    ")},
        {220, -80, 20, false, QStringLiteral("= = = = = = = = = = = = =")},
        {10, -180, 30, true, QStringLiteral(" 회원번호: ") + d.gono},
        {10, -220, 30, true, QStringLiteral(" 회원성명: ") + d.name},
        {10, -260, 30, true, QStringLiteral(" 적립누계: ") + money(d.balance)},
        {10, -300, 30, true, QStringLiteral(" 판매금액: ") + money(d.sale)},
        {10, -340, 30, true, QStringLiteral(" 적립금액: ") + money(d.points)},
        {10, -380, 30, true,
         QStringLiteral(" ") + s.Sangho + QStringLiteral("  [") + s.SaNo + QStringLiteral("]")},
        {10, -420, 30, false, QStringLiteral(" ") + s.Name + QStringLiteral(" TEL:") + s.Tel},
        {10, -460, 30, false, QStringLiteral(" ") + s.Juso1 + QStringLiteral(" ") + s.Juso2},
        {10, -500, 30, false,
         QStringLiteral(" 거래일시: ") + d.printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {10, -540, 30, false, QStringLiteral(" ")},
    };
}

QString ReceiptLogoPath()
{
    return ProgramFile(QStringLiteral("logo.bmp"));
}

void DrawReceipt(QPainter &painter, const ReceiptData &data, const QString &logoPath)
{
    painter.save();
    // Restores the painter on every way out: the normal end, the early return without a logo and
    // an exception.
    struct Restore {
        QPainter &p;
        ~Restore() { p.restore(); }
    } restore{painter};

    // Tenths of a millimetre: 254 to the inch.
    const QPaintDevice *device = painter.device();
    // At 600 dpi one unit becomes 600 / 254 = 2.36 device pixels, so 254 units are one inch. Each
    // axis has its own factor for devices whose resolutions differ.
    painter.scale(device->logicalDpiX() / 254.0, device->logicalDpiY() / 254.0);

    // The pen width is scaled as well, which makes the line a tenth of a millimetre thick.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(onPage(ReceiptFrame));
    for (const ReceiptText &t : ReceiptTexts(data)) {
        // The rectangle is far wider than the paper and twice the text height, so the text is
        // placed by its top-left corner alone.
        report::PaintText(painter, QRectF(t.x, -t.y, 10000, 2 * t.height), t.text, receiptFont(t.height, t.bold),
                          Qt::AlignLeft | Qt::AlignTop);
    }
    // A shop without a logo file is a normal case and gets its receipt without one; a file that
    // exists but cannot be decoded is an error.
    if (!QFileInfo::exists(logoPath))
        return;
    const QImage logo(logoPath);
    if (logo.isNull())
        throw ReceiptError(QStringLiteral("그림 파일을 읽을 수 없습니다.\r\r%1").arg(logoPath));
    painter.drawImage(QRectF(onPage(ReceiptLogoBox)), logo);
}

void PaintReceipt(QPaintDevice &device, const ReceiptData &data, const QString &logoPath, const QString &where)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw ReceiptError(QStringLiteral("영수증을 출력할 수 없습니다.\r\r%1").arg(where));
    try {
        DrawReceipt(painter, data, logoPath);
    } catch (...) {
        // The guard in DrawReceipt has already restored the painter's state by now, so the painter
        // ends with its saves and restores balanced.
        painter.end();
        throw;
    }
    painter.end();
}

} // namespace kivotra
