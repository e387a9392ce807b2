#include "WidgetTestSupport.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <cstdlib>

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

}  // namespace WidgetTest
