/*
 * Blends four frames into one rectangle, later ones over earlier ones, and leaves the painter at
 * full opacity.
 */
#include "FramePainter.h"

#include <QPainter>

namespace QYkWidget::FramePainter {

void Paint(QPainter& painter, const ImageFrames& frames, const QRect& target, const std::array<double, 4>& opacity)
{
    for (int i = 0; i < 4; ++i) {
        painter.setOpacity(opacity[i]);
        painter.drawPixmap(target, frames.frames[i]);
    }
    painter.setOpacity(1.0);
}

}  // namespace QYkWidget::FramePainter
