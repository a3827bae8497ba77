#pragma once

#include "foundation/BusinessInfo.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class QPainter;
class QPrinter;

namespace kivotra {

// What a receipt shows, read right after the sale was stored.
struct ReceiptData {
    QString gono;
    QString name;
    double balance = 0; // the customer's point balance after the sale
    double sale = 0;    // OutPay of the sale
    double points = 0;  // bPoint of the sale
    BusinessInfo shop;
    QDateTime printedAt;
};

// The customer's and the sale's current rows, the shop's business record and
// the clock's now. Throws StoreError when the customer or the sale is gone.
ReceiptData LoadReceiptData(QSqlDatabase db, qint64 customerNum, qint64 saleNum);

// Receipt positions are tenths of a millimetre from the top-left corner of
// the paper, x to the right and y upwards, so the page lies at negative y.
struct ReceiptText {
    int x = 0;
    int y = 0;      // top of the text
    int height = 0; // character cell height
    bool bold = false;
    QString text;
};
QList<ReceiptText> ReceiptTexts(const ReceiptData &data);

// The outline around the receipt and the box the logo is stretched into,
// as left, top (both as above) and size.
inline constexpr QRect ReceiptFrame{0, 0, 720, 620};
inline constexpr QRect ReceiptLogoBox{15, -580, 750, 100};

// The logo printed under the texts when the file exists: logo.bmp in the
// program folder.
QString ReceiptLogoPath();

// A receipt that could not be printed; the sale it belongs to is stored.
class ReceiptError : public std::runtime_error {
public:
    explicit ReceiptError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Draws the receipt on an active painter whose origin is the paper's corner,
// in the device's own units; the painter's state is restored afterwards, also
// when drawing fails. A logo file that cannot be read throws ReceiptError
// after the rest is drawn.
void DrawReceipt(QPainter &painter, const ReceiptData &data, const QString &logoPath);

// The receipt printer: the printer at position Printer/indx of the settings in
// the system's list (the first without the settings). Throws ReceiptError
// when there is no printer at that position.
std::unique_ptr<QPrinter> ReceiptPrinter();

// Where receipts go. Tests send them to a file; an empty factory restores the
// receipt printer.
using ReceiptPrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void installReceiptPrinterFactory(ReceiptPrinterFactory factory);

// Prints one page with the job title "영수증". The page is always finished,
// even when drawing fails. Throws ReceiptError or StoreError.
void PrintReceipt(QSqlDatabase db, qint64 customerNum, qint64 saleNum);

} // namespace kivotra
