#include "widgets/OffscreenPainter.h"

#include <QWidget>

namespace QYkWidget {

OffscreenPainter::OffscreenPainter(QWidget* widget, const QColor& fill, QPainter::RenderHints hints)
    : m_widget(widget), m_pixmap(widget->size())
{
    // An unparsable colour name leaves an invalid colour, which paints nothing.
    m_pixmap.fill(fill.isValid() ? fill : QColor(Qt::transparent));
    m_painter.begin(&m_pixmap);
    m_painter.setRenderHints(hints);
}

OffscreenPainter::~OffscreenPainter()
{
    m_painter.end();
    QPainter(m_widget).drawPixmap(0, 0, m_pixmap);
}

}  // namespace QYkWidget
