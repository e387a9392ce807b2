#pragma once
// Gathers what a decoder emits, on the decoder thread, for the test thread to wait on.
// The gathered frames outlive the collector for as long as the decoder may still emit.
#include "FrameDecoder.h"

#include <QMutex>
#include <QWaitCondition>

#include <memory>
#include <vector>

class FrameCollector {
public:
    explicit FrameCollector(FrameDecoder& decoder);

    // Test thread. Waits until at least count frames arrived; false on time-out.
    bool WaitForCount(size_t count, int timeoutMs);
    // Test thread. Waits until nothing new arrived for quietMs; the frames so far.
    std::vector<YK::Protocol::Device::FrameData> WaitUntilQuiet(int quietMs);
    // Test thread.
    std::vector<YK::Protocol::Device::FrameData> Frames();

private:
    struct Shared {
        QMutex lock;  // guards frames
        QWaitCondition arrived;
        std::vector<YK::Protocol::Device::FrameData> frames;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};
