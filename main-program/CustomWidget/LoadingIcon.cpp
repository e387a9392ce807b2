/*
 * Draws two arcs from one animated angle. A repeating timer flips the direction and starts the
 * next swing, the animation writes the angle, and its valueChanged signal asks for the repaint.
 */
#include "LoadingIcon.h"

#include "widgets/OffscreenPainter.h"

#include <QTimerEvent>

namespace {

constexpr int kSwingMs = 1200;

}  // namespace

LoadingIcon::LoadingIcon(QWidget* parent) : QWidget(parent)
{
    m_animation.setTargetObject(this);
    m_animation.setPropertyName("currentAngle");
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    Swing(360);
    m_returning = false;
    m_timerId = startTimer(kSwingMs, Qt::CoarseTimer);
}

void LoadingIcon::setCurrentAngle(int angle)
{
    m_currentAngle = angle;
    emit currentAngleChanged();
}

// No start value is set, so the animation takes the property's current value when it leaves the
// stopped state; that is why it is stopped first.
void LoadingIcon::Swing(int endAngle)
{
    // Each half starts from wherever the last one stopped.
    m_animation.stop();
    m_animation.setEndValue(endAngle);
    m_animation.setDuration(kSwingMs);
    m_animation.start();
}

void LoadingIcon::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    if (!m_returning) {
        m_returning = true;
        Swing(0);
    } else {
        m_returning = false;
        Swing(360);
    }
}

void LoadingIcon::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    QYkWidget::OffscreenPainter offscreen(this, Qt::transparent, QPainter::Antialiasing);
    QPainter& painter = offscreen.painter();
    QPen pen(QColor("#4c84ff"), 6, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const int a = m_currentAngle;

    painter.setPen(pen);
    const QRectF outer(3, 3, w - 6, h - 6);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. Growing, the arc
    // starts at the top (90); returning, its end stays there: at 90 degrees it runs from 360 to
    // 450.
    painter.drawArc(outer, (m_returning ? 450 - a : 90) * 16, a * 16);

    pen.setWidth(3);
    painter.setPen(pen);
    // A 30 px square in the middle, inset by half the 3 px pen.
    const QRectF inner((w - 30) / 2 + 1.5, (h - 30) / 2 + 1.5, 27, 27);
    // The mirror image: it grows clockwise from the bottom (270) and shrinks back towards it.
    painter.drawArc(inner, (m_returning ? 270 : 270 - a) * 16, a * 16);
}
