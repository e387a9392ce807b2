#include "VolumeWidget.h"

#include "widgets/OffscreenPainter.h"

#include <QMouseEvent>

namespace {

// The track maps y = 10 to 100 and y = 70 to 0.
int VolumeAt(int y)
{
    return qBound(0, 100 + (10 - y) * 100 / 60, 100);
}

const QRect kTrackArea(12, 6, 8, 68);

}  // namespace

VolumeWidget::VolumeWidget(QWidget* parent) : QWidget(parent)
{
    setFixedSize(32, 80);
    hide();
}

void VolumeWidget::SetVolume(int volume)
{
    m_volume = qBound(0, volume, 100);
    update();
}

void VolumeWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->pos();
    if (pos.x() < 12 || pos.x() > 20 || pos.y() < 6 || pos.y() > 74)
        return;
    m_volume = VolumeAt(pos.y());
    // The press counts as reported, so a drag back to an earlier drag's last value is reported too.
    m_lastReported = m_volume;
    emit sigVolumeChange(m_volume);
    update();
    m_pressed = true;
}

void VolumeWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_volume = VolumeAt(event->pos().y());
    if (m_volume != m_lastReported) {
        emit sigVolumeChange(m_volume);
        update(kTrackArea);
        m_lastReported = m_volume;
    }
}

void VolumeWidget::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
}

void VolumeWidget::hideEvent(QHideEvent*)
{
    emit sigHide();
}

void VolumeWidget::paintEvent(QPaintEvent*)
{
    const int fill = m_volume * 60 / 100;
    QYkWidget::OffscreenPainter offscreen(this);
    QPainter& painter = offscreen.painter();
    painter.setPen(Qt::transparent);
    painter.setBrush(QColor("#b2000000"));
    painter.drawRoundedRect(rect(), m_radius, m_radius);
    // Corners in percent of the half side, as the track always had.
    painter.setBrush(QColor("#666666"));
    painter.drawRoundedRect(QRect(14, 10, 4, 60), 2, 2, Qt::RelativeSize);
    painter.setBrush(QColor("#4C84FF"));
    painter.drawRoundedRect(QRect(14, 70 - fill, 4, fill), 2, 2, Qt::RelativeSize);
    painter.setBrush(QColor("#ffffff"));
    painter.drawEllipse(QRect(12, 66 - fill, 8, 8));
}
