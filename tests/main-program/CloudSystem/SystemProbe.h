#pragma once
// Helpers for driving a CloudStorageSystem from a test: its slots run on the worker
// thread, the pacing hooks record what the loop did, and frames are fed as the library
// would feed them.
#include "CloudStorageSystem.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>

#include <memory>
#include <vector>

// What the pacing loop did, recorded on the worker thread.
class PacingRecord {
public:
    // Any thread. Hooks that record and never sleep.
    CloudStorageSystem::PacingHooks Hooks();

    // Any thread.
    std::vector<int> sleeps() const;
    std::vector<YK::Protocol::Device::FrameData> queued() const;
    void Clear();

private:
    struct Shared {
        mutable QMutex lock;  // guards sleeps, queued
        std::vector<int> sleeps;
        std::vector<YK::Protocol::Device::FrameData> queued;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

// Test thread. Runs call on the system's worker thread and waits for it.
void OnWorker(CloudStorageSystem& system, const std::function<void()>& call);
// Test thread. Returns once the worker has handled everything queued before this call.
void WaitWorkerIdle(CloudStorageSystem& system);

// Keeps the worker thread busy while it lives, so frames fed meanwhile are all buffered
// (and the stream's end known) before the pacing loop runs.
class HoldWorker {
public:
    // Test thread.
    explicit HoldWorker(CloudStorageSystem& system);
    // Test thread. Lets the worker go on.
    ~HoldWorker();

private:
    std::shared_ptr<QSemaphore> m_release = std::make_shared<QSemaphore>();
};

// Test thread. Waits until spy has recorded count signals in all, spinning the event loop.
bool WaitForCount(QSignalSpy& spy, int count, int timeoutMs = 5000);

// A video frame whose payload names its index, so a test can tell which one was queued.
YK::Protocol::Device::FrameData VideoFrame(int index, bool key, int frameRate, int64_t timestamp);
// The index a VideoFrame payload names.
int IndexOf(const YK::Protocol::Device::FrameData& frame);
