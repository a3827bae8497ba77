/*
 * Paints small tool-bar icons in code. DrawToolbarPicture prepares a transparent square and a dark
 * pen, and one helper per picture paints on it with fills from shade. The helpers use fixed
 * coordinates for a 48-pixel square, so changing Side alone would not scale them.
 */
#include "app/WidgetToolbarPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace kivotra {

namespace {

// Drawn at twice the size the tool bar shows, so the icon stays crisp when
// scaled down and on a high-density screen.
constexpr int Side = 48;
const QColor Outline(0x40, 0x40, 0x40);

// The gradient lies in the painter's coordinates, from corner to corner of the area, so pass the
// same rectangle that is then drawn.
QBrush shade(const QRectF &area, const QColor &colour)
{
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    gradient.setColorAt(0, colour.lighter(150));
    gradient.setColorAt(1, colour.darker(115));
    return gradient;
}

void drawCashBook(QPainter &p)
{
    const QRectF note(3, 9, 38, 22);
    p.setBrush(shade(note, QColor(0x6a, 0xa8, 0x4f)));
    p.drawRoundedRect(note, 3, 3);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(22, 20), 6, 6);
    // Stacked from the bottom up, with tops at 36, 31 and 26. Each coin is 9 high and covers part
    // of the one before.
    for (int i = 0; i < 3; ++i) {
        const QRectF coin(20, 36 - i * 5, 24, 9);
        p.setBrush(shade(coin, QColor(0xe0, 0xb0, 0x30)));
        p.drawEllipse(coin);
    }
}

void drawAttendance(QPainter &p)
{
    const QRectF face(4, 4, 40, 40);
    p.setBrush(shade(face, QColor(0x5b, 0x8d, 0xd6)));
    p.drawEllipse(face);
    const QRectF dial = face.adjusted(5, 5, -5, -5);
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawEllipse(dial);
    for (int hour = 0; hour < 12; hour += 3) {
        const qreal angle = qDegreesToRadians(hour * 30.0);
        // Y grows downwards, hence the minus: hour 0 gives (0, -1), straight up, and hour 3 gives
        // (1, 0), a tick from (36, 24) to (38, 24).
        const QPointF direction(qSin(angle), -qCos(angle));
        p.drawLine(dial.center() + direction * 12, dial.center() + direction * 14);
    }
    QPen hand(Outline, 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(hand);
    p.drawLine(dial.center(), dial.center() + QPointF(0, -11)); // twelve
    p.drawLine(dial.center(), dial.center() + QPointF(8, 0));   // three
}

void drawAnalysis(QPainter &p)
{
    const QColor colours[] = {QColor(0xd6, 0x5b, 0x5b), QColor(0xe0, 0xb0, 0x30), QColor(0x5b, 0x8d, 0xd6)};
    const qreal heights[] = {14, 24, 34};
    for (int i = 0; i < 3; ++i) {
        // Subtracting the height puts each foot at 42: the first bar runs from 28, the last from
        // 8.
        const QRectF bar(9 + i * 12, 42 - heights[i], 9, heights[i]);
        p.setBrush(shade(bar, colours[i]));
        p.drawRect(bar);
    }
    QPen axis(Outline, 2.5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(axis);
    p.drawLine(QPointF(5, 4), QPointF(5, 43));
    p.drawLine(QPointF(5, 43), QPointF(45, 43));
}

} // namespace

QIcon DrawToolbarPicture(ToolbarPicture picture)
{
    QPixmap pixmap(Side, Side);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Outline, 2));
    switch (picture) {
    case ToolbarPicture::CashBook: drawCashBook(p); break;
    case ToolbarPicture::Attendance: drawAttendance(p); break;
    case ToolbarPicture::Analysis: drawAnalysis(p); break;
    }
    // Painting has to end before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

} // namespace kivotra
