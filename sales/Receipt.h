#pragma once

#include "foundation/OperationError.h"
#include "store/BusinessInfo.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QSqlDatabase>
#include <QString>
#include <stdexcept>

class QPainter;
class QPaintDevice;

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
class ReceiptError : public OperationError {
public:
    using OperationError::OperationError;
};

// Draws the receipt on an active painter whose origin is the paper's corner,
// in the device's own units; the painter's state is restored afterwards, also
// when drawing fails. A logo file that cannot be read throws ReceiptError
// after the rest is drawn.
void DrawReceipt(QPainter &painter, const ReceiptData &data, const QString &logoPath);

// One receipt page on a device: the painter is begun on it and ended again,
// also when drawing fails. `where` names the device in the message of the
// ReceiptError thrown when it cannot be painted on. Printers and their
// choice belong to the windows (WidgetReceiptPrinter.h); this draws on any
// paint device, a QPdfWriter included.
void PaintReceipt(QPaintDevice &device, const ReceiptData &data, const QString &logoPath, const QString &where);

} // namespace kivotra
