#include "report/ReportText.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <memory>

namespace kivotra::report {

namespace {

// Lays the text out in lines of the width; returns the height taken.
double layOut(QTextLayout &layout, double width, Qt::Alignment horizontal)
{
    QTextOption option(horizontal);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    double y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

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

namespace {
bool hasBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}
} // namespace

double TextMeasure::width(const QString &text) const
{
    if (!hasBreak(text))
        return m_metrics.horizontalAdvance(text);
    double widest = 0;
    for (const QString &line : LayoutText(text).split(QChar::LineSeparator))
        widest = qMax(widest, m_metrics.horizontalAdvance(line));
    return widest;
}

int TextMeasure::lines(const QString &text, double width) const
{
    if (!hasBreak(text) && m_metrics.horizontalAdvance(text) <= width)
        return 1;
    QTextLayout layout(LayoutText(text), m_font);
    layOut(layout, width, Qt::AlignLeft);
    return qMax(1, layout.lineCount());
}

const TextMeasure &TextMeasures::of(const QFont &font)
{
    std::shared_ptr<TextMeasure> &m = m_measures[font.key()];
    if (!m)
        m = std::make_shared<TextMeasure>(font);
    return *m;
}

void PaintText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
               Qt::Alignment alignment)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(LayoutText(text), font);
    const double height = layOut(layout, box.width(), alignment & Qt::AlignHorizontal_Mask);
    const double drop = alignment & Qt::AlignTop ? 0 : qMax(0.0, (box.height() - height) / 2);
    const QPointF origin(box.left(), box.top() + drop);
    for (const QGlyphRun &run : layout.glyphRuns())
        paintRun(painter, origin, run);
}

} // namespace kivotra::report
