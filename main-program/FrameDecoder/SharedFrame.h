#pragma once
// A decoded frame as it leaves a decoder. Copies share one FrameData that no holder
// changes, so a 3 MB picture crosses queued signals and is kept as a last picture for
// the price of a reference count. It reads as a const FrameData, so receivers written
// for FrameData (by value or by const reference) connect and compile unchanged.
#include "deviceinfo/DeviceInfo.h"

#include <QMetaType>

#include <memory>

class SharedFrame {
public:
    // Any thread. A frame of type -1 without payload.
    SharedFrame();
    // Any thread. Takes the frame over; pass it with std::move to avoid a copy.
    SharedFrame(YK::Protocol::Device::FrameData frame);  // NOLINT: implicit on purpose
    // Any thread. Shares a frame whose end its deleter handles (a buffer pool).
    explicit SharedFrame(std::shared_ptr<YK::Protocol::Device::FrameData> frame);

    // Any thread.
    const YK::Protocol::Device::FrameData& Frame() const { return *m_frame; }
    operator const YK::Protocol::Device::FrameData&() const { return *m_frame; }  // NOLINT
    const YK::Protocol::Device::FrameData* operator->() const { return m_frame.get(); }

    // Any thread. The frame for the caller to change: moved out when this holder is its
    // only one, copied otherwise. This holder is left empty.
    YK::Protocol::Device::FrameData Take();

private:
    std::shared_ptr<const YK::Protocol::Device::FrameData> m_frame;
};

Q_DECLARE_METATYPE(SharedFrame)
