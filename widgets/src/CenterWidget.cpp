#include "widgets/CenterWidget.h"

#include "widgets/OffscreenPainter.h"
#include "widgets/ShadowRings.h"

namespace QYkWidget {

CenterWidget::CenterWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void CenterWidget::paintEvent(QPaintEvent*)
{
    const int s = m_shadowWidth;
    const int w = width();
    const int h = height();
    OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();

    PaintShadowRings(painter, size(), s, m_radius);

    if (!m_noBackground) {
        // The radius is a percentage of half the width and height here, not pixels.
        const QColor background(m_colorName);
        painter.setPen(background);
        painter.setBrush(background);
        painter.drawRoundedRect(QRectF(s, s, w - 2 * s, h - 2 * s), m_radius, m_radius, Qt::RelativeSize);
    }
}

}  // namespace QYkWidget
