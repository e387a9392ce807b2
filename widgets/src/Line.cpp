/*
 * Paints a one-pixel line in a single colour. It starts fixed at 1 x 1, and raising the maximum in
 * one direction lets a layout stretch it that way.
 */
#include "widgets/Line.h"

#include "widgets/OffscreenPainter.h"

namespace QYkWidget {

namespace {
constexpr int kStretchLimit = 10000;
}

Line::Line(QWidget* parent) : Widget(parent)
{
    setFixedSize(1, 1);
}

void Line::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void Line::SetHorizontal()
{
    setMaximumWidth(kStretchLimit);
}

void Line::SetVertical()
{
    setMaximumHeight(kStretchLimit);
}

void Line::paintEvent(QPaintEvent*)
{
    // The whole line is its colour.
    OffscreenPainter fill(this, m_color, {});
}

}  // namespace QYkWidget
