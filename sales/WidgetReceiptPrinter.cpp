#include "sales/WidgetReceiptPrinter.h"

#include "sales/Receipt.h"
#include "settings/Settings.h"
#include "widgets/WidgetPrinters.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace kivotra {

namespace {
ReceiptPrinterFactory &factory()
{
    static ReceiptPrinterFactory f;
    return f;
}
} // namespace

std::unique_ptr<QPrinter> ReceiptPrinter()
{
    // The settings window lists the printers in this order and keeps the position.
    const QStringList printers = InstalledPrinterNames();
    const int index = ReadPrinterIndex();
    const QPrinterInfo printer =
        index >= 0 && index < printers.size() ? QPrinterInfo::printerInfo(printers[index]) : QPrinterInfo();
    if (printer.isNull())
        throw ReceiptError(QStringLiteral("영수증을 출력할 프린터가 없습니다.\r\r"
                                          "기초 설정에서 프린터를 선택하세요."));
    return std::make_unique<QPrinter>(printer, QPrinter::HighResolution);
}

void installReceiptPrinterFactory(ReceiptPrinterFactory f)
{
    factory() = std::move(f);
}

void PrintReceipt(QSqlDatabase db, qint64 customerNum, qint64 saleNum)
{
    const ReceiptData data = LoadReceiptData(db, customerNum, saleNum);
    std::unique_ptr<QPrinter> printer = factory() ? factory()() : ReceiptPrinter();
    printer->setDocName(QStringLiteral("영수증"));
    // Positions count from the paper's corner, not from the printable area.
    printer->setFullPage(true);
    PaintReceipt(*printer, data, ReceiptLogoPath(), printer->printerName());
}

} // namespace kivotra
