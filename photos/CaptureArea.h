#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace kivotra {

// The area the operator marks with the mouse on the capture window's still
// picture. Points are box coordinates, held inside the box; the outline runs
// along the area's edge and the saved picture is what lies inside it.
class CaptureArea {
public:
    explicit CaptureArea(const QSize &box) : m_box(box) {}

    void mouseDown(const QPoint &at);
    void mouseMove(const QPoint &at);
    void mouseUp();
    void clear();

    bool dragging() const { return m_dragging; }
    bool hasSelection() const { return m_selected; }
    // The outline's corners in order (left <= right, top <= bottom); the
    // right and bottom edges are the points themselves.
    QRect outline() const;
    // What the size boxes show: right - left by bottom - top, 0 by 0 without
    // an area.
    QSize shownSize() const;

    // The picture inside the outline, taken from a picture stretched over the
    // box; null when the area leaves no pixel inside its outline.
    QImage cut(const QImage &picture) const;

private:
    QPoint clamped(const QPoint &at) const;

    QSize m_box;
    bool m_dragging = false;
    bool m_selected = false;
    QPoint m_anchor;
    QPoint m_end;
};

} // namespace kivotra
