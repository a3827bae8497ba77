#include "report/ReportText.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <memory>

namespace kivotra::report {

namespace {

// NanumBarunGothic gives its blank a glyph of its own, which a PDF's text
// layer reads back as U+0020.
const QString BlankFace = QStringLiteral("NanumBarunGothic");

QRawFont blankFont(qreal pixelSize)
{
    static QHash<qreal, QRawFont> fonts;
    auto found = fonts.find(pixelSize);
    if (found == fonts.end()) {
        QFont face(BlankFace);
        face.setPixelSize(qMax(1, qRound(pixelSize)));
        found = fonts.insert(pixelSize, QRawFont::fromFont(face));
    }
    return *found;
}

// Paints the run; its blanks, where the run's face shares their glyph with
// the control codes, come from the blank face (see the header).
void paintRun(QPainter &painter, const QPointF &origin, const QGlyphRun &run)
{
    const QRawFont face = run.rawFont();
    const QList<quint32> shared = face.glyphIndexesForString(QString(QChar(1)));
    QList<quint32> blanks;
    for (const quint32 g : face.glyphIndexesForString(QStringLiteral(" \u00A0\u3000")))
        if (shared.contains(g))
            blanks.append(g);
    if (blanks.isEmpty()) {
        painter.drawGlyphRun(origin, run);
        return;
    }
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QList<quint32> keptIndexes;
    QList<QPointF> keptPositions, blankPositions;
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        if (blanks.contains(indexes.at(i))) {
            blankPositions.append(positions.at(i));
        } else {
            keptIndexes.append(indexes.at(i));
            keptPositions.append(positions.at(i));
        }
    }
    QGlyphRun kept = run;
    kept.setGlyphIndexes(keptIndexes);
    kept.setPositions(keptPositions);
    painter.drawGlyphRun(origin, kept);
    const QRawFont blankFace = blankFont(face.pixelSize());
    const QList<quint32> blank = blankFace.glyphIndexesForString(QStringLiteral(" "));
    if (blankPositions.isEmpty() || blank.isEmpty() || blank.first() == 0)
        return;
    QGlyphRun spaces;
    spaces.setRawFont(blankFace);
    spaces.setGlyphIndexes(QList<quint32>(blankPositions.size(), blank.first()));
    spaces.setPositions(blankPositions);
    painter.drawGlyphRun(origin, spaces);
}

// Painting happens on the one GUI thread: the measures live for the run.
TextMeasures &paintMeasures()
{
    static TextMeasures measures;
    return measures;
}

// The font at the largest size, up to its own, in which the text's widest
// line fits the width.
QFont shrunkToFit(const QFont &font, const QString &text, double width)
{
    const double wide = paintMeasures().of(font).width(text);
    if (wide <= width || font.pixelSize() <= 1)
        return font;
    QFont shrunk = font;
    // Advances do not scale exactly with the size: from the proportional
    // size down until it fits.
    int size = qMax(1, int(font.pixelSize() * width / wide));
    for (;; --size) {
        shrunk.setPixelSize(size);
        if (size == 1 || paintMeasures().of(shrunk).width(text) <= width)
            return shrunk;
    }
}

} // namespace

QString LayoutText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    out.replace(QLatin1Char('\r'), QChar::LineSeparator);
    out.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return out;
}

TextMeasure::TextMeasure(const QFont &font) : m_font(font), m_metrics(font)
{}

double TextMeasure::lineHeight() const
{
    return m_metrics.height();
}

double TextMeasure::advance(QChar c) const
{
    auto found = m_advances.constFind(c.unicode());
    if (found == m_advances.constEnd())
        found = m_advances.insert(c.unicode(), m_metrics.horizontalAdvance(c));
    return *found;
}

double TextMeasure::runWidth(QStringView run) const
{
    double w = 0;
    for (const QChar c : run)
        w += advance(c);
    return w;
}

double TextMeasure::width(const QString &text) const
{
    double widest = 0;
    for (const QStringView line : QStringView(text).split(QChar::LineSeparator))
        for (const QStringView part : line.split(QLatin1Char('\n')))
            widest = qMax(widest, runWidth(part.endsWith(QLatin1Char('\r')) ? part.chopped(1) : part));
    return widest;
}

QStringList TextMeasure::breakLines(const QString &text, double width) const
{
    QStringList lines;
    for (const QString &paragraph : LayoutText(text).split(QChar::LineSeparator)) {
        // Greedy: as many words as fit; a word wider than the line alone is
        // broken where the line is full.
        QString line;
        double lineWidth = 0;
        const QStringList words = paragraph.split(QLatin1Char(' '));
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString &word = words.at(i);
            if (i > 0) { // the blank before the word; leading blanks stay
                line += QLatin1Char(' ');
                lineWidth += advance(QLatin1Char(' '));
            }
            if (!line.trimmed().isEmpty() && lineWidth + runWidth(word) > width) {
                lines.append(line.chopped(1)); // without that blank
                line.clear();
                lineWidth = 0;
            }
            for (const QChar c : word) {
                const double a = advance(c);
                if (!line.trimmed().isEmpty() && lineWidth + a > width) {
                    lines.append(line);
                    line.clear();
                    lineWidth = 0;
                }
                line += c;
                lineWidth += a;
            }
        }
        lines.append(line);
    }
    return lines;
}

int TextMeasure::lines(const QString &text, double width) const
{
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && runWidth(text) <= width)
        return 1;
    return int(breakLines(text, width).size());
}

const TextMeasure &TextMeasures::of(const QFont &font)
{
    std::shared_ptr<TextMeasure> &m = m_measures[font.key()];
    if (!m)
        m = std::make_shared<TextMeasure>(font);
    return *m;
}

void PaintText(QPainter &painter, const QRectF &box, const QString &text, const QFont &wanted,
               Qt::Alignment alignment, TextFit fit)
{
    if (text.isEmpty())
        return;
    const QFont font = fit == TextFit::Shrink ? shrunkToFit(wanted, text, box.width()) : wanted;
    const TextMeasure &measure = paintMeasures().of(font);
    const QStringList lines = measure.breakLines(text, box.width());
    const double height = lines.size() * measure.lineHeight();
    double y = box.top() + (alignment & Qt::AlignTop ? 0 : qMax(0.0, (box.height() - height) / 2));
    for (const QString &line : lines) {
        QTextLayout layout(line, font);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine l = layout.createLine();
        layout.endLayout();
        if (l.isValid()) {
            const double w = l.naturalTextWidth();
            const double x = alignment & Qt::AlignRight ? box.right() - w
                : alignment & Qt::AlignHCenter          ? box.left() + (box.width() - w) / 2
                                                        : box.left();
            // The line is underlined as a whole: a run's own underline starts
            // late and stops short when the run does not begin the line (a
            // Latin name before Hangul), and a blank painted apart has none.
            for (QGlyphRun run : layout.glyphRuns()) {
                run.setUnderline(false);
                paintRun(painter, QPointF(x, y), run);
            }
            if (font.underline()) {
                const QFontMetricsF metrics(font);
                painter.fillRect(QRectF(x, y + l.ascent() + metrics.underlinePos() - metrics.lineWidth() / 2, w,
                                        metrics.lineWidth()),
                                 painter.pen().color());
            }
        }
        y += measure.lineHeight();
    }
}

} // namespace kivotra::report
