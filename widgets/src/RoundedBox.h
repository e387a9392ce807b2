#pragma once

#include <QColor>
#include <QRectF>
#include <QSize>

#include <array>

class QPainter;
class QPen;

namespace QYkWidget::RoundedBox {

// Corner radii: top-left, top-right, bottom-left, bottom-right.
using Radii = std::array<int, 4>;

// Whether a colour leaves a mark at all.
inline bool Shows(const QColor& color) { return color.isValid() && color.alpha() != 0; }

// Fills the rectangle (0, 0, size) as a rounded box. Each quadrant (split at size / 2) shows its
// part of the whole box drawn with its own corner's radius, so every corner keeps its radius and
// the quadrants meet without a seam.
void Fill(QPainter& painter, const QSize& size, const QColor& color, const Radii& radii);

// Strokes rect with pen, composed from the quadrants of size the same way.
void Stroke(QPainter& painter, const QSize& size, const QPen& pen, const QRectF& rect, const Radii& radii);

// The usual outline: pen of the given width, solid, square cap, bevel join.
QPen OutlinePen(const QColor& color, int width);

// Radii shrunk by inset; a corner that would not stay rounded becomes square.
Radii Shrunk(const Radii& radii, int inset);

}  // namespace QYkWidget::RoundedBox
