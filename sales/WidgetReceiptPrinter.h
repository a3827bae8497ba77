#pragma once

#include <QSqlDatabase>
#include <functional>
#include <memory>

class QPrinter;

namespace kivotra {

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
