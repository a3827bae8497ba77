#pragma once

// How the renderer sets a text: measured and broken into lines by Qt's text
// layout, painted as glyphs. Some faces (NanumGothic and NanumGothicCoding
// among them) share their blank glyph with the control codes, and Qt's PDF
// writer names a glyph by the first character that maps to it: a PDF's text
// layer would read every blank back as U+0001, and searching or copying
// words from a report would fail. Blanks of such a face are painted with
// the blank of a face that keeps it apart.
//
// Sizes are in the painter's units of the renderer, hundredths of a
// millimetre; fonts are PaintFont()s.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class QRectF;

namespace kivotra::report {

// The renderer paints in hundredths of a millimetre: fonts take whole pixel
// sizes, and a tenth of a millimetre is too coarse for small print.
inline constexpr double UnitsPerMm = 100;

// Line breaks of any kind ("\r\n", "\r", "\n") as the text layout's own.
QString LayoutText(const QString &text);

// Measures texts in one font and breaks them into lines, the same way for
// the layout and the painting: a character's advance is taken once and the
// advances summed (a shaped measure of every cell of a long print takes
// seconds).
class TextMeasure {
public:
    explicit TextMeasure(const QFont &font);
    double lineHeight() const;
    // The widest line, unbroken.
    double width(const QString &text) const;
    // The lines the text takes in the width: broken at blanks and, where a
    // word is wider than the width, inside the word.
    QStringList breakLines(const QString &text, double width) const;
    int lines(const QString &text, double width) const;

private:
    double advance(QChar c) const;
    double runWidth(QStringView run) const;
    QFont m_font;
    QFontMetricsF m_metrics;
    mutable QHash<char16_t, double> m_advances;
};

// One measure per font, made once.
class TextMeasures {
public:
    const TextMeasure &of(const QFont &font);

private:
    QHash<QString, std::shared_ptr<TextMeasure>> m_measures;
};

// What a text wider than its box does: break into lines inside the box's
// width, or stay on one line in a smaller size of its font (a field of a
// label sheet, whose place on the sticker is fixed).
enum class TextFit { Wrap, Shrink };

// Paints the text in the box, never cut: broken into lines or shrunk when
// it is wider than the box. alignment: left, right or centred, and at the
// top or (by default) centred vertically.
void PaintText(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
               Qt::Alignment alignment, TextFit fit = TextFit::Wrap);

} // namespace kivotra::report
