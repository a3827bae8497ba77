#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kivotra::test {

// One line of text as poppler's pdftotext finds it (its words joined by a
// blank), every page's in turn, its box in millimetres from the paper's
// top-left corner.
struct PdfLine {
    QString text;
    double x = 0;
    double y = 0;
    int page = 0; // from 0
    double right = 0;
    double bottom = 0;
};
QList<PdfLine> PdfLines(const QString &pdf);

// The document's title.
QString PdfTitle(const QString &pdf);

// The first page rendered by pdftoppm at 254 dots per inch, without
// smoothing: one pixel per tenth of a millimetre.
QImage PdfPage(const QString &pdf, const QString &pngPrefix);

// The text of every page of a PDF as poppler's pdftotext lays it out
// (-layout keeps a line's words on one line), one entry per page.
inline QStringList PdfPagesText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A page's lines with runs of blanks squeezed to one, for comparing.
// pdftotext reads a short run of single characters with even blanks
// between them ("1 / 1", "총 4 건", a letter-spaced heading) as one
// letter-spaced word, whatever the face: such runs read back without their
// blanks.
inline QStringList SqueezedLines(const QString &page)
{
    QStringList lines;
    for (const QString &line : page.split(QLatin1Char('\n'))) {
        const QString s = line.simplified();
        if (!s.isEmpty())
            lines.append(s);
    }
    return lines;
}

} // namespace kivotra::test
