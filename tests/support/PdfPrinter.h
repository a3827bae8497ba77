#pragma once

#include <QPrinter>
#include <QString>
#include <memory>

namespace kivotra::test {

// A printer writing the file as a PDF, in place of the printer the operator
// would choose, so that the tests can read back what was printed. Header
// only: for tests linking the windows.
inline std::unique_ptr<QPrinter> PdfPrinter(const QString &pdf)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    return printer;
}

} // namespace kivotra::test
