#pragma once
// FrameData as a Qt meta type, so decoded frames can cross threads in queued signals.
#include "deviceinfo/DeviceInfo.h"

#include <QMetaType>

Q_DECLARE_METATYPE(YK::Protocol::Device::FrameData)

// Any thread. Registers the names queued connections look up
// ("YK::Protocol::Device::FrameData" and its reference form); repeating it is harmless.
void RegisterFrameDataMetaTypes();
