#include "widgets/LoadingWidget.h"

#include "widgets/OffscreenPainter.h"

#include <QHash>
#include <QImageReader>
#include <QTimerEvent>

#include <algorithm>

namespace {

// The frames of a strip: every page builds its own spinners (a grid builds one per window), and
// decoding and cutting the same strip each time made start-up slow. Strips in the resources never
// change, so their frames are cut once; QPixmap copies share their data. GUI thread only.
QList<QPixmap> CutStrip(const QString& strip)
{
    static QHash<QString, QList<QPixmap>> cut;
    const bool fixed = strip.startsWith(QLatin1Char(':'));
    if (fixed) {
        const auto found = cut.constFind(strip);
        if (found != cut.constEnd())
            return *found;
    }
    const QPixmap pixmap(strip);
    const int h = pixmap.height();
    QList<QPixmap> frames;
    for (int i = 0; h > 0 && i < pixmap.width() / h; ++i)
        frames.append(pixmap.copy(i * h, 0, h, h));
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
    // Most spinners are never shown: the size comes from the strip's header, and the frames are
    // decoded when first needed.
    m_strip = strip;
    m_frames.clear();
    m_framesCut = false;
    const QSize size = QImageReader(strip).size();
    const int h = std::max(0, size.height());
    setFixedSize(h, h);
    m_stripFrames = h > 0 ? size.width() / h : 0;
}

const QList<QPixmap>& LoadingWidget::Frames()
{
    if (!m_framesCut) {
        m_frames = CutStrip(m_strip);
        m_framesCut = true;
    }
    return m_frames;
}

int LoadingWidget::PlayedFrames() const
{
    return std::min(m_frameCount, m_stripFrames);
}

void LoadingWidget::paintEvent(QPaintEvent*)
{
    QYkWidget::OffscreenPainter offscreen(this);
    const QList<QPixmap>& frames = Frames();
    if (m_frameIndex >= 0 && m_frameIndex < frames.size()) {
        const QPixmap& frame = frames.at(m_frameIndex);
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
