#include "WidgetTestSupport.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The alpha each pixel of the shadow band shows when ring i (alpha max(0, 100 - 50 sqrt(i)),
// i = 0 innermost) is a 1 px antialiased line on the pixel border at distance shadowWidth - i from
// the edge: each such line covers half of the two pixels beside it, and inner rings are drawn first.
std::vector<int> ExpectedShadowBand(int shadowWidth)
{
    const int ringAlpha[] = {100, 50, 29, 13, 0, 0, 0, 0};
    std::vector<int> band;
    for (int p = 0; p < shadowWidth; ++p) {
        const int inner = shadowWidth - 1 - p;  // the line on the pixel's right border
        const int outer = inner + 1;            // the line on its left border
        const double first = ringAlpha[inner] / 2.0;
        const double second = outer < shadowWidth ? ringAlpha[outer] / 2.0 : 0.0;
        band.push_back(static_cast<int>(first + second * (1 - first / 255) + 0.5));
    }
    return band;
}

}  // namespace

namespace WidgetTest {

QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

void SendEnter(QWidget& widget)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&widget, &enter);
}

void SendLeave(QWidget& widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

QRect Bounds(const QImage& image, const std::function<bool(QColor)>& test)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QRect OpaqueBounds(const QImage& image, int minAlpha)
{
    return Bounds(image, [minAlpha](QColor c) { return c.alpha() >= minAlpha; });
}

QRect ColorBounds(const QImage& image, const QColor& color, int tolerance)
{
    return Bounds(image, [&](QColor c) { return c.alpha() == 255 && Near(c, color, tolerance); });
}

bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

bool NearImages(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!Near(a.pixelColor(x, y), b.pixelColor(x, y), tolerance))
                return false;
        }
    }
    return true;
}

void ExpectShadowBand(QWidget& menu, int shadowWidth)
{
    const QImage image = WidgetTest::Render(menu);
    const int w = image.width();
    const int h = image.height();
    const std::vector<int> band = ExpectedShadowBand(shadowWidth);
    for (int p = 0; p < shadowWidth; ++p) {
        SCOPED_TRACE(p);
        EXPECT_NEAR(image.pixelColor(p, h / 2).alpha(), band[p], 2) << "left";
        EXPECT_NEAR(image.pixelColor(w - 1 - p, h / 2).alpha(), band[p], 2) << "right";
        EXPECT_NEAR(image.pixelColor(w / 2, p).alpha(), band[p], 2) << "top";
        EXPECT_NEAR(image.pixelColor(w / 2, h - 1 - p).alpha(), band[p], 2) << "bottom";
        EXPECT_LT(image.pixelColor(p, h / 2).value(), 10) << "black";
    }
    // Then the white panel.
    EXPECT_EQ(image.pixelColor(shadowWidth + 1, h / 2), QColor(Qt::white));
}

}  // namespace WidgetTest
