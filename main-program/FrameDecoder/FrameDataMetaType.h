#pragma once
// FrameData and SharedFrame as Qt meta types, so decoded frames can cross threads in
// queued signals.
#include "SharedFrame.h"
#include "deviceinfo/DeviceInfo.h"

#include <QMetaType>

Q_DECLARE_METATYPE(YK::Protocol::Device::FrameData)

// Any thread. Registers the names queued connections look up
// ("YK::Protocol::Device::FrameData", "SharedFrame" and their reference forms) and lets a
// QVariant holding a SharedFrame be read as a FrameData; repeating it is harmless.
void RegisterFrameDataMetaTypes();
