#include "FrameDecoder.h"

#include <QMutexLocker>
#include <QTimerEvent>

#include <utility>

using YK::Protocol::Device::FrameData;

namespace {

// Only a safety net: a queued frame or a stop wakes an idle decoder at once.
constexpr unsigned long kIdleMs = 1000;

}  // namespace

FrameDecoder::FrameDecoder(std::size_t payloadRoom) : m_payloadRoom(payloadRoom)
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
    {
        // Taken so that an idle decoder that has just found no interruption is already
        // waiting when woken.
        QMutexLocker locker(&m_queueLock);
        m_queued.wakeAll();
    }
    exit(WaitStopped);
    wait();
}

void FrameDecoder::Enqueue(const FrameData& frame)
{
    FrameData copy;
    // Copy-assignment keeps the reserved capacity, so the decoder's padding later fits
    // without moving the payload again.
    copy.data.reserve(frame.data.size() + m_payloadRoom);
    copy = frame;
    const int selector = RateSelectorOf(frame);
    bool wasEmpty = false;
    {
        QMutexLocker locker(&m_queueLock);
        if (selector != -1)
            m_rateSelector = selector;
        wasEmpty = m_queue.empty();
        m_queue.push_back(std::move(copy));
        m_length = int(m_queue.size());
    }
    // The decoder sleeps only on an empty queue, checked under the lock; woken after it is
    // let go, it does not stall on the lock at once.
    if (wasEmpty)
        m_queued.wakeOne();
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
    FrameData next;
    {
        QMutexLocker locker(&m_queueLock);
        while (m_queue.empty()) {
            if (isInterruptionRequested())
                return false;
            m_queued.wait(&m_queueLock, kIdleMs);
        }
        next = std::move(m_queue.front());
        m_queue.pop_front();
        m_length = int(m_queue.size());
    }
    // The frame's earlier payload is freed here, outside the lock the play thread takes.
    frame = std::move(next);
    return !isInterruptionRequested();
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
