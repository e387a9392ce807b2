#include "FrameDecoder.h"

#include <QMutexLocker>
#include <QTimerEvent>

using YK::Protocol::Device::FrameData;

namespace {

constexpr int kIdleMs = 40;

}  // namespace

FrameDecoder::FrameDecoder()
{
    RegisterFrameDataMetaTypes();
    moveToThread(this);
}

FrameDecoder::~FrameDecoder()
{
    StopDecoding();
}

void FrameDecoder::StartDecoding()
{
    start(QThread::InheritPriority);
}

void FrameDecoder::StopDecoding()
{
    if (!isRunning())
        return;
    requestInterruption();
    exit(WaitStopped);
    wait();
}

void FrameDecoder::Enqueue(const FrameData& frame)
{
    QMutexLocker locker(&m_queueLock);
    const int selector = RateSelectorOf(frame);
    if (selector != -1)
        m_rateSelector = selector;
    m_queue.append(frame);
    m_length = m_queue.size();
}

int FrameDecoder::Length() const
{
    return m_length;
}

void FrameDecoder::Clear()
{
    QMutexLocker locker(&m_queueLock);
    m_queue.clear();
    m_length = 0;
}

qint64 FrameDecoder::FirstTimestamp() const
{
    return m_firstTimestamp;
}

void FrameDecoder::SetFirstTimestamp(qint64 timestamp)
{
    m_firstTimestamp = timestamp;
}

qint64 FrameDecoder::StartClock() const
{
    return m_startClock;
}

void FrameDecoder::SetStartClock(qint64 clock)
{
    m_startClock = clock;
}

int FrameDecoder::RateSelector() const
{
    return m_rateSelector;
}

int FrameDecoder::RateSelectorOf(const FrameData& frame)
{
    if (!YK::Protocol::Device::IsAudioFrame(frame.type))
        return -1;
    return frame.audio16k ? 1 : 0;
}

bool FrameDecoder::NextFrame(FrameData& frame)
{
    while (!isInterruptionRequested()) {
        {
            QMutexLocker locker(&m_queueLock);
            if (!m_queue.isEmpty()) {
                frame = m_queue.takeFirst();
                m_length = m_queue.size();
                return true;
            }
        }
        if (Wait(kIdleMs) == WaitStopped)
            return false;
    }
    return false;
}

FrameDecoder::WaitResult FrameDecoder::Wait(qint64 ms)
{
    m_waitTimerId = startTimer(int(ms), Qt::CoarseTimer);
    // exit() from the owner before exec() is kept by QThread, so a stop is never missed.
    const int result = exec();
    if (m_waitTimerId != 0) {
        killTimer(m_waitTimerId);
        m_waitTimerId = 0;
    }
    return result == WaitStopped ? WaitStopped : WaitElapsed;
}

void FrameDecoder::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_waitTimerId) {
        QThread::timerEvent(event);
        return;
    }
    killTimer(m_waitTimerId);
    m_waitTimerId = 0;
    exit(WaitElapsed);
}
