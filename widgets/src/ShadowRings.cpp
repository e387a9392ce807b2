/*
 * Draws a soft shadow as nested black rounded outlines, one pixel apart.
 */
#include "widgets/ShadowRings.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace QYkWidget {

void PaintShadowRings(QPainter& painter, const QSize& size, int shadowWidth, int radius)
{
    // Rings fade outwards from the panel edge: alphas 100, 50, 29, 13, then nothing.
    QColor ring(0, 0, 0);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < shadowWidth; ++i) {
        // At i = 4 the formula reaches 100 - 50 * 2 = 0 and then turns negative, hence the clamp.
        ring.setAlpha(std::max(0, static_cast<int>(100 - 50 * std::sqrt(static_cast<double>(i)))));
        painter.setPen(ring);
        // The first ring is the innermost: a shadowWidth of 10 gives insets from 10 down to 1.
        const int inset = shadowWidth - i;
        painter.drawRoundedRect(QRectF(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset), radius,
                                radius);
    }
}

}  // namespace QYkWidget
