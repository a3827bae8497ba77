/*
 * Reads a PDF back by running poppler's command-line tools and taking in what they print or write.
 * Text lines come from pdftotext's XML, the title from pdfinfo's listing and the page image from a
 * PNG made by pdftoppm. A tool that fails or takes over a minute yields empty output, not an
 * error.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace kivotra::test {

namespace {
constexpr double MmPerPoint = 25.4 / 72;

QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}
} // namespace

QList<PdfLine> PdfLines(const QString &pdf)
{
    const QByteArray out = run("pdftotext", {"-bbox-layout", pdf, "-"});
    // Only the doc element is parsed, without the HTML around it; the 6 is the length of the
    // closing tag, which must stay in.
    const qsizetype from = out.indexOf("<doc>"), to = out.indexOf("</doc>");
    if (from < 0 || to < 0)
        return {};
    QList<PdfLine> lines;
    QXmlStreamReader xml(out.mid(from, to + 6 - from));
    int page = -1;
    // Words are nested in their line, so each one belongs to the line added last.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"page")
            ++page;
        else if (xml.isStartElement() && xml.name() == u"line")
            lines.append({{},
                          xml.attributes().value("xMin").toDouble() * MmPerPoint,
                          xml.attributes().value("yMin").toDouble() * MmPerPoint,
                          page,
                          xml.attributes().value("xMax").toDouble() * MmPerPoint,
                          xml.attributes().value("yMax").toDouble() * MmPerPoint});
        else if (xml.isStartElement() && xml.name() == u"word" && !lines.isEmpty())
            lines.last().text +=
                (lines.last().text.isEmpty() ? QString() : QStringLiteral(" ")) + xml.readElementText();
    }
    return lines;
}

QString PdfTitle(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression("^Title:\\s*(.*)$", QRegularExpression::MultilineOption)
                                          .match(QString::fromUtf8(run("pdfinfo", {pdf})));
    return m.captured(1).trimmed();
}

QImage PdfPage(const QString &pdf, const QString &pngPrefix)
{
    // With -singlefile the output is named by the prefix and .png alone, without a page number.
    run("pdftoppm", {"-r", "254", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, pngPrefix});
    return QImage(pngPrefix + ".png");
}

} // namespace kivotra::test
