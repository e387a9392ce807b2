#pragma once

#include <QSize>

class QPainter;

namespace QYkWidget {

// The soft shadow of self-painted panels: for ring i from 0 to shadowWidth - 1, a black pen of alpha
// max(0, trunc(100 - 50 * sqrt(i))) strokes the rounded rectangle inset by shadowWidth - i, with the
// radius in pixels. The brush is cleared; the last ring's pen stays set. GUI thread only.
void PaintShadowRings(QPainter& painter, const QSize& size, int shadowWidth, int radius);

}  // namespace QYkWidget
