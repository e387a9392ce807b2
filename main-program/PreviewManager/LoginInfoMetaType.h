#pragma once
// The login record as a Qt meta type, so it can cross threads in queued signals.
#include "deviceinfo/DeviceInfo.h"

#include <QMetaType>

Q_DECLARE_METATYPE(YK::Protocol::Device::LoginInfo)

// Any thread. Registers "YK::Protocol::Device::LoginInfo" and its reference form;
// repeating it is harmless.
void RegisterLoginInfoMetaTypes();
