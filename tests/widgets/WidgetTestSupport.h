#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

class QWidget;

namespace WidgetTest {

// The widget (with its children) painted over transparency, as non-premultiplied ARGB.
QImage Render(QWidget& widget);

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000);

void SendEnter(QWidget& widget);
void SendLeave(QWidget& widget);

// The smallest rectangle holding every pixel for which the test holds.
QRect Bounds(const QImage& image, const std::function<bool(QColor)>& test);
// Pixels whose alpha reaches the given level.
QRect OpaqueBounds(const QImage& image, int minAlpha = 128);
// Pixels close to the colour (each channel within tolerance, alpha fully opaque).
QRect ColorBounds(const QImage& image, const QColor& color, int tolerance = 8);

bool Near(const QColor& a, const QColor& b, int tolerance = 2);
// Same size and every pixel Near: the same drawing, up to the small differences of glyph
// rendering between two surfaces.
bool NearImages(const QImage& a, const QImage& b, int tolerance = 16);

// Expects the band of a panel's soft shadow (the toolkit's rings) on its four sides at the middle,
// black, with the white panel inside it.
void ExpectShadowBand(QWidget& panel, int shadowWidth);
}  // namespace WidgetTest
