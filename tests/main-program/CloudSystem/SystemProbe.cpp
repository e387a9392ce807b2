/*
 * Records what a CloudStorageSystem's pacing loop does and lets a test control the worker thread
 * that runs it. The hooks write to a store shared with the PacingRecord, under its lock, while the
 * test reads copies. The worker is steered by calls posted to the system: one that blocks until
 * done, or one that parks the thread on a semaphore.
 */
#include "SystemProbe.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QTest>

#include <string>

CloudStorageSystem::PacingHooks PacingRecord::Hooks()
{
    CloudStorageSystem::PacingHooks hooks;
    // The hooks hold the shared store and not the record, so they stay valid if the system
    // outlives the PacingRecord.
    auto shared = m_shared;
    hooks.sleep = [shared](int ms) {
        QMutexLocker lock(&shared->lock);
        shared->sleeps.push_back(ms);
    };
    hooks.queued = [shared](const YK::Protocol::Device::FrameData& frame) {
        QMutexLocker lock(&shared->lock);
        shared->queued.push_back(frame);
    };
    return hooks;
}

std::vector<int> PacingRecord::sleeps() const
{
    QMutexLocker lock(&m_shared->lock);
    return m_shared->sleeps;
}

std::vector<YK::Protocol::Device::FrameData> PacingRecord::queued() const
{
    QMutexLocker lock(&m_shared->lock);
    return m_shared->queued;
}

void PacingRecord::Clear()
{
    QMutexLocker lock(&m_shared->lock);
    m_shared->sleeps.clear();
    m_shared->queued.clear();
}

void OnWorker(CloudStorageSystem& system, const std::function<void()>& call)
{
    // Must not be called from the worker itself, which would then wait for its own event loop for
    // ever.
    QMetaObject::invokeMethod(&system, call, Qt::BlockingQueuedConnection);
}

void WaitWorkerIdle(CloudStorageSystem& system)
{
    OnWorker(system, [] {});
}

HoldWorker::HoldWorker(CloudStorageSystem& system)
{
    auto release = m_release;
    auto entered = std::make_shared<QSemaphore>();
    // Both semaphores are captured by shared pointer, so they live until the last side is done
    // with them.
    QMetaObject::invokeMethod(&system, [release, entered] {
        entered->release();
        release->acquire();
    });
    // Returns only once the worker is inside the parked call. Frames fed from then on cannot be
    // handled early.
    entered->acquire();
}

HoldWorker::~HoldWorker()
{
    m_release->release();
}

bool WaitForCount(QSignalSpy& spy, int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return spy.count() >= count; }, timeoutMs);
}

YK::Protocol::Device::FrameData VideoFrame(int index, bool key, int frameRate, int64_t timestamp)
{
    YK::Protocol::Device::FrameData frame;
    frame.type = key ? 0 : 1;
    frame.frameRate = frameRate;
    frame.timestamp = timestamp;
    frame.width = 160;
    frame.height = 90;
    const std::string name = "frame#" + std::to_string(index);
    frame.data.assign(name.begin(), name.end());
    return frame;
}

int IndexOf(const YK::Protocol::Device::FrameData& frame)
{
    const std::string text(frame.data.begin(), frame.data.end());
    // rfind with position 0 matches only at the very start. The six characters of the prefix are
    // then skipped, so frame#270 gives 270 and other payloads give -1.
    return text.rfind("frame#", 0) == 0 ? std::stoi(text.substr(6)) : -1;
}
