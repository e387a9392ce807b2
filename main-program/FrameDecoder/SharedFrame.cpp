#include "SharedFrame.h"

#include <atomic>
#include <utility>

using YK::Protocol::Device::FrameData;

namespace {

const std::shared_ptr<const FrameData>& EmptyFrame()
{
    static const auto empty = std::make_shared<const FrameData>();
    return empty;
}

}  // namespace

SharedFrame::SharedFrame() : m_frame(EmptyFrame()) {}

SharedFrame::SharedFrame(FrameData frame) : m_frame(std::make_shared<FrameData>(std::move(frame))) {}

SharedFrame::SharedFrame(std::shared_ptr<FrameData> frame) : m_frame(frame ? std::move(frame) : EmptyFrame()) {}

FrameData SharedFrame::Take()
{
    std::shared_ptr<const FrameData> held = std::exchange(m_frame, EmptyFrame());
    // A count of one cannot grow behind our back: only this holder could copy it.
    if (held.use_count() != 1)
        return *held;
    // The count is read relaxed; the fence orders the last reads of the holders that let
    // go before the move. The frame itself was made non-const, so moving out is sound.
    std::atomic_thread_fence(std::memory_order_acquire);
    return std::move(const_cast<FrameData&>(*held));
}
