#pragma once
// Device records as Qt meta types, so they can cross threads in queued signals.
#include "deviceinfo/DeviceInfo.h"

#include <QMetaType>

#include <string>

Q_DECLARE_METATYPE(YK::Protocol::Device::Info)
Q_DECLARE_METATYPE(YK::Protocol::Device::List)
// Plain strings cross threads as they are (user names of settings requests, alarm ids).
Q_DECLARE_METATYPE(std::string)

// Any thread. Registers the names queued connections look up, with and without the
// namespace and in their reference forms; repeating it is harmless.
void RegisterDeviceInfoMetaTypes();
