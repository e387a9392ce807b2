/*
 * Draws rounded boxes whose four corners can have different radii, which QPainter's own rounded
 * rectangle cannot do. Fill and Stroke set up pen and brush, then ForEachQuadrant repeats the
 * whole shape under four clips, one radius each.
 */
#include "RoundedBox.h"

#include <QPainter>
#include <QPen>

namespace QYkWidget::RoundedBox {

namespace {

template <typename Draw>
void ForEachQuadrant(QPainter& painter, const QSize& size, const Radii& radii, Draw draw)
{
    const int w = size.width();
    const int h = size.height();
    // The odd pixel goes to the right and bottom: a width of 101 splits into 50 and 51, so the
    // clips cover the size without gap or overlap.
    const int halfW = w / 2;
    const int halfH = h / 2;
    const std::array<QRect, 4> quadrants{{
        QRect(0, 0, halfW, halfH),
        QRect(halfW, 0, w - halfW, halfH),
        QRect(0, halfH, halfW, h - halfH),
        QRect(halfW, halfH, w - halfW, h - halfH),
    }};
    for (int i = 0; i < 4; ++i) {
        if (quadrants[i].isEmpty())
            continue;
        painter.save();
        painter.setClipRect(quadrants[i]);
        draw(radii[i]);
        painter.restore();
    }
}

}  // namespace

void Fill(QPainter& painter, const QSize& size, const QColor& color, const Radii& radii)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QRectF box(0, 0, size.width(), size.height());
    ForEachQuadrant(painter, size, radii, [&](int r) { painter.drawRoundedRect(box, r, r); });
}

void Stroke(QPainter& painter, const QSize& size, const QPen& pen, const QRectF& rect, const Radii& radii)
{
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    ForEachQuadrant(painter, size, radii, [&](int r) { painter.drawRoundedRect(rect, r, r); });
}

QPen OutlinePen(const QColor& color, int width)
{
    return QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

Radii Shrunk(const Radii& radii, int inset)
{
    Radii result;
    // With an inset of 1, a radius of 8 becomes 7, while 1 and 0 both give 0, never a negative
    // radius.
    for (int i = 0; i < 4; ++i)
        result[i] = inset < radii[i] ? radii[i] - inset : 0;
    return result;
}

}  // namespace QYkWidget::RoundedBox
