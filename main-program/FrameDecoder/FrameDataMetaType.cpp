#include "FrameDataMetaType.h"

void RegisterFrameDataMetaTypes()
{
    qRegisterMetaType<YK::Protocol::Device::FrameData>("YK::Protocol::Device::FrameData");
    qRegisterMetaType<YK::Protocol::Device::FrameData>("YK::Protocol::Device::FrameData&");
}
