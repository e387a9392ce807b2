#include "widgets/CenterWidget.h"

#include "widgets/OffscreenPainter.h"

#include <algorithm>
#include <cmath>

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

    // Rings fade outwards from the content edge: alphas 100, 50, 29, 13, then nothing.
    QColor ring(0, 0, 0);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < s; ++i) {
        ring.setAlpha(std::max(0, static_cast<int>(100 - 50 * std::sqrt(static_cast<double>(i)))));
        painter.setPen(ring);
        const int inset = s - i;
        painter.drawRoundedRect(QRectF(inset, inset, w - 2 * inset, h - 2 * inset), m_radius, m_radius);
    }

    if (!m_noBackground) {
        // The radius is a percentage of half the width and height here, not pixels.
        const QColor background(m_colorName);
        painter.setPen(background);
        painter.setBrush(background);
        painter.drawRoundedRect(QRectF(s, s, w - 2 * s, h - 2 * s), m_radius, m_radius, Qt::RelativeSize);
    }
}

}  // namespace QYkWidget
