#include "FlexibleImage.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdlib>

FlexibleImage::FlexibleImage(QWidget* parent) : Image(parent) {}

void FlexibleImage::enterEvent(QEvent* event)
{
    setCursor(Qt::OpenHandCursor);
    Image::enterEvent(event);
}

void FlexibleImage::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    Image::leaveEvent(event);
}

void FlexibleImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        setCursor(Qt::ClosedHandCursor);
        m_dragging = true;
        m_pressPoint = event->pos();
    }
    Image::mousePressEvent(event);
}

void FlexibleImage::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    emit sigMouseMove(event->pos().x() - m_pressPoint.x(), event->pos().y() - m_pressPoint.y());
    Image::mouseMoveEvent(event);
}

void FlexibleImage::mouseReleaseEvent(QMouseEvent* event)
{
    // Any button ends the drag.
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    Image::mouseReleaseEvent(event);
}

void FlexibleImage::wheelEvent(QWheelEvent* event)
{
    // A wheel turn is the wheel's axis with the larger delta; a still wheel counts as vertical.
    const QPoint delta = event->angleDelta();
    const bool vertical = std::abs(delta.x()) <= std::abs(delta.y());
    if (vertical) {
        if (delta.y() > 0)
            emit sigToBig();
        else
            emit sigToLittle();
    }
    // Consumed either way, so the scroll area around the picture never scrolls.
    event->accept();
}
