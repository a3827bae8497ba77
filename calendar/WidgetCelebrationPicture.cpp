/*
 * Paints the whole picture onto one pixmap, back to front: the gradient first, then for each
 * balloon its string, its body and a pale highlight. Positions and radii are fractions of the
 * requested size, so the drawing follows it.
 */
#include "calendar/WidgetCelebrationPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kivotra {

QPixmap CelebrationPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0xff, 0xf4, 0xd6));
    sky.setColorAt(1, QColor(0xff, 0xd1, 0xdc));
    // A new pixmap starts with undefined content, so this fill has to cover all of it before
    // anything else is drawn.
    p.fillRect(pm.rect(), sky);

    const QColor colours[] = {QColor(0xe5, 0x39, 0x35), QColor(0x43, 0xa0, 0x47), QColor(0x1e, 0x88, 0xe5),
                              QColor(0xfb, 0x8c, 0x00), QColor(0x8e, 0x24, 0xaa)};
    const int count = 5;
    const qreal r = size.height() * 0.16;
    for (int i = 0; i < count; ++i) {
        // Five balloons leave six equal gaps: at width 300 the centres are 50, 100, 150, 200 and
        // 250.
        const qreal x = size.width() * (i + 1) / (count + 1.0);
        const qreal y = size.height() * (i % 2 ? 0.35 : 0.28);
        QPainterPath string;
        string.moveTo(x, y + r * 1.2);
        string.cubicTo(x - r * 0.3, y + r * 2.0, x + r * 0.3, y + r * 2.6, x, size.height());
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(string);
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        p.drawEllipse(QPointF(x, y), r, r * 1.2);
        p.setBrush(QColor(255, 255, 255, 110));
        p.drawEllipse(QPointF(x - r * 0.35, y - r * 0.45), r * 0.22, r * 0.32);
    }
    return pm;
}

} // namespace kivotra
