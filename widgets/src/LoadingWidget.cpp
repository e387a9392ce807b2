#include "widgets/LoadingWidget.h"

#include "widgets/OffscreenPainter.h"

#include <QHash>
#include <QTimerEvent>

#include <algorithm>

namespace {

// The frames of a strip: every page builds its own spinners (a grid builds one per window), and
// decoding and cutting the same strip each time made start-up slow. Strips in the resources never
// change, so their frames are cut once; QPixmap copies share their data. GUI thread only.
struct Strip {
    int height = 0;
    QList<QPixmap> frames;
};

Strip CutStrip(const QString& strip)
{
    static QHash<QString, Strip> cut;
    const bool fixed = strip.startsWith(QLatin1Char(':'));
    if (fixed) {
        const auto found = cut.constFind(strip);
        if (found != cut.constEnd())
            return *found;
    }
    const QPixmap pixmap(strip);
    Strip frames{pixmap.height(), {}};
    // A strip that cannot be loaded has height 0 and gives no frames.
    const int count = frames.height > 0 ? pixmap.width() / frames.height : 0;
    for (int i = 0; i < count; ++i)
        frames.frames.append(pixmap.copy(i * frames.height, 0, frames.height, frames.height));
    if (fixed)
        cut.insert(strip, frames);
    return frames;
}

}  // namespace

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
    const Strip cut = CutStrip(strip);
    setFixedSize(cut.height, cut.height);
    m_frames = cut.frames;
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
