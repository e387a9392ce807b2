#include "widgets/LoadingWidget.h"

#include "widgets/OffscreenPainter.h"

#include <QTimerEvent>

#include <algorithm>

LoadingWidget::LoadingWidget(const QString& strip, int frameCount, QWidget* parent)
    : QWidget(parent), m_frameCount(frameCount)
{
    CutFrames(strip);
}

void LoadingWidget::SetImage(const QString& strip, int frameCount)
{
    m_frameCount = frameCount;
    CutFrames(strip);
    // A shorter animation must not leave the index past its last frame.
    if (m_frameIndex >= PlayedFrames())
        m_frameIndex = 0;
}

void LoadingWidget::Start()
{
    m_frameIndex = 0;
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = startTimer(20, Qt::CoarseTimer);
}

void LoadingWidget::Stop()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
}

void LoadingWidget::CutFrames(const QString& strip)
{
    const QPixmap pixmap(strip);
    const int h = pixmap.height();
    setFixedSize(h, h);
    m_frames.clear();
    // A strip that cannot be loaded has height 0 and gives no frames.
    if (h <= 0)
        return;
    const int count = pixmap.width() / h;
    for (int i = 0; i < count; ++i)
        m_frames.append(pixmap.copy(i * h, 0, h, h));
}

int LoadingWidget::PlayedFrames() const
{
    return std::min(m_frameCount, static_cast<int>(m_frames.size()));
}

void LoadingWidget::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this);
    if (m_frameIndex >= 0 && m_frameIndex < m_frames.size()) {
        const QPixmap& frame = m_frames.at(m_frameIndex);
        offscreen->drawPixmap(0, 0, frame.width(), frame.height(), frame);
    }
}

void LoadingWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
        return;
    update();
    if (++m_frameIndex >= PlayedFrames())
        m_frameIndex = 0;
}
