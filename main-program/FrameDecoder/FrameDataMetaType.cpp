/*
 * Registers both frame types by value and by reference name, with a static local limiting the
 * converter to one registration however often the function is called.
 */
#include "FrameDataMetaType.h"

using YK::Protocol::Device::FrameData;

void RegisterFrameDataMetaTypes()
{
    qRegisterMetaType<FrameData>("YK::Protocol::Device::FrameData");
    qRegisterMetaType<FrameData>("YK::Protocol::Device::FrameData&");
    qRegisterMetaType<SharedFrame>("SharedFrame");
    qRegisterMetaType<SharedFrame>("SharedFrame&");
    // A converter may be registered only once.
    static const bool converts =
        QMetaType::registerConverter<SharedFrame, FrameData>([](const SharedFrame& frame) { return frame.Frame(); });
    Q_UNUSED(converts);
}
