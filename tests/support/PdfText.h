#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace kivotra::test {

// One line of text as poppler's pdftotext finds it on the first page, its
// top-left corner in millimetres from the paper's top-left corner.
struct PdfLine {
    QString text;
    double x = 0;
    double y = 0;
};
QList<PdfLine> PdfLines(const QString &pdf);

// The document's title.
QString PdfTitle(const QString &pdf);

// The first page rendered by pdftoppm at 254 dots per inch, without
// smoothing: one pixel per tenth of a millimetre.
QImage PdfPage(const QString &pdf, const QString &pngPrefix);

} // namespace kivotra::test
