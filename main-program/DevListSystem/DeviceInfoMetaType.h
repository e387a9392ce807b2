#pragma once
// Device records as Qt meta types, so they can cross threads in queued signals.
#include "deviceinfo/DeviceInfo.h"

#include <QMetaType>

Q_DECLARE_METATYPE(YK::Protocol::Device::Info)
Q_DECLARE_METATYPE(YK::Protocol::Device::List)

// Any thread. Registers the names queued connections look up, with and without the
// namespace and in their reference forms; repeating it is harmless.
void RegisterDeviceInfoMetaTypes();
