#include "widgets/OffscreenPainter.h"

#include <QPaintEngine>
#include <QWidget>

namespace QYkWidget {

namespace {

// The part of the widget this paint event covers, in the widget's coordinates. A small
// update of a large widget (a blinking hint over the main window's centre) would otherwise
// fill and copy a pixmap of the whole widget each time.
QRect ExposedRect(QWidget* widget)
{
    const QRect whole = widget->rect();
    QPainter target(widget);
    const QPaintEngine* engine = target.paintEngine();
    if (!engine)
        return whole;
    // The system clip is in device pixels; the device transform maps the widget there.
    const QRegion clip = engine->systemClip();
    bool invertible = false;
    const QTransform toWidget = target.deviceTransform().inverted(&invertible);
    if (clip.isEmpty() || !invertible)
        return whole;
    // A pixel of margin against rounding at fractional scales.
    const QRect exposed = toWidget.mapRect(clip.boundingRect()).adjusted(-1, -1, 1, 1) & whole;
    return exposed.isEmpty() ? whole : exposed;
}

}  // namespace

OffscreenPainter::OffscreenPainter(QWidget* widget, const QColor& fill, QPainter::RenderHints hints)
    : m_widget(widget), m_exposed(ExposedRect(widget)), m_pixmap(m_exposed.size())
{
    // An unparsable colour name leaves an invalid colour, which paints nothing.
    m_pixmap.fill(fill.isValid() ? fill : QColor(Qt::transparent));
    m_painter.begin(&m_pixmap);
    m_painter.setRenderHints(hints);
    // Callers paint in the widget's coordinates; only the exposed part lands in the pixmap.
    m_painter.translate(-m_exposed.topLeft());
}

OffscreenPainter::~OffscreenPainter()
{
    m_painter.end();
    QPainter(m_widget).drawPixmap(m_exposed.topLeft(), m_pixmap);
}

}  // namespace QYkWidget
