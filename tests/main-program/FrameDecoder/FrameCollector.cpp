/*
 * Appends each decoded frame to a shared, locked list on the emitting thread and wakes the test
 * thread waiting on it.
 */
#include "FrameCollector.h"

#include <QDeadlineTimer>

using YK::Protocol::Device::FrameData;

FrameCollector::FrameCollector(FrameDecoder& decoder)
{
    // The slot owns a reference to the shared state, so a frame emitted after the collector's end
    // still has somewhere to go.
    QObject::connect(
        &decoder, &FrameDecoder::sigDecodedFrame, &decoder,
        [shared = m_shared](const FrameData& frame) {
            QMutexLocker locker(&shared->lock);
            shared->frames.push_back(frame);
            shared->arrived.wakeAll();
        },
        Qt::DirectConnection);
}

bool FrameCollector::WaitForCount(size_t count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker locker(&m_shared->lock);
    // One deadline covers the whole loop; single arrivals don't extend it.
    while (m_shared->frames.size() < count) {
        if (!m_shared->arrived.wait(&m_shared->lock, deadline))
            return m_shared->frames.size() >= count;
    }
    return true;
}

std::vector<FrameData> FrameCollector::WaitUntilQuiet(int quietMs)
{
    QMutexLocker locker(&m_shared->lock);
    // Each arrival starts a new quietMs wait.
    while (m_shared->arrived.wait(&m_shared->lock, quietMs)) {
    }
    return m_shared->frames;
}

std::vector<FrameData> FrameCollector::Frames()
{
    QMutexLocker locker(&m_shared->lock);
    return m_shared->frames;
}
