#include "photos/CaptureArea.h"

#include <cmath>

namespace kivotra {

QPoint CaptureArea::clamped(const QPoint &at) const
{
    return {qBound(0, at.x(), qMax(0, m_box.width() - 1)), qBound(0, at.y(), qMax(0, m_box.height() - 1))};
}

void CaptureArea::mouseDown(const QPoint &at)
{
    m_selected = false;
    m_dragging = true;
    m_anchor = clamped(at);
    m_end = m_anchor;
}

void CaptureArea::mouseMove(const QPoint &at)
{
    if (!m_dragging)
        return;
    m_end = clamped(at);
    m_selected = true;
}

void CaptureArea::mouseUp()
{
    m_dragging = false;
}

void CaptureArea::clear()
{
    m_dragging = m_selected = false;
}

QRect CaptureArea::outline() const
{
    return QRect(QPoint(qMin(m_anchor.x(), m_end.x()), qMin(m_anchor.y(), m_end.y())),
                 QPoint(qMax(m_anchor.x(), m_end.x()), qMax(m_anchor.y(), m_end.y())));
}

QSize CaptureArea::shownSize() const
{
    if (!m_selected)
        return {0, 0};
    const QRect r = outline();
    return {r.right() - r.left(), r.bottom() - r.top()};
}

QImage CaptureArea::cut(const QImage &picture) const
{
    const QSize size = shownSize();
    if (!m_selected || size.width() <= 2 || size.height() <= 2 || picture.isNull() || m_box.isEmpty())
        return {};
    // The box shows the picture stretched: its points are scaled to pixels.
    const double sx = double(picture.width()) / m_box.width();
    const double sy = double(picture.height()) / m_box.height();
    const QRect inside(outline().left() + 1, outline().top() + 1, size.width() - 2, size.height() - 2);
    const QRect pixels = QRect(int(std::lround(inside.x() * sx)), int(std::lround(inside.y() * sy)),
                               int(std::lround(inside.width() * sx)), int(std::lround(inside.height() * sy)))
                             .intersected(picture.rect());
    return pixels.isEmpty() ? QImage() : picture.copy(pixels);
}

} // namespace kivotra
