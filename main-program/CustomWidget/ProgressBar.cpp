/*
 * Keeps the value and derives the fill width from it, both to decide on a repaint and to paint.
 */
#include "ProgressBar.h"

#include "widgets/OffscreenPainter.h"

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent)
{
    setFixedSize(216, 6);
    // Read after the size is fixed, so the maximum is 216 and one unit fills one pixel.
    m_maximum = width();
}

void ProgressBar::SetValue(int value)
{
    m_value = value;
    if (value == m_maximum) {
        update();
        return;
    }
    const qint64 fill = FillWidth();
    // From a painted 10, a fill of 14 is skipped and 15 repaints.
    if (fill - m_paintedWidth > 4) {
        m_paintedWidth = fill;
        update();
    }
}

qint64 ProgressBar::FillWidth() const
{
    return m_maximum > 0 ? static_cast<qint64>(m_value) * width() / m_maximum : 0;
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();
    painter.setPen(Qt::transparent);
    painter.setBrush(QColor("#e5e5e5"));
    painter.drawRoundedRect(rect(), 3, 3);
    if (m_maximum > 0) {
        painter.setBrush(QColor("#0B86FF"));
        painter.drawRoundedRect(QRectF(0, 0, qBound<qint64>(0, FillWidth(), width()), height()), 3, 3);
    }
}
