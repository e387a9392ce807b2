#pragma once
// The alarm records of the alarm libraries as Qt meta types, so they can cross threads in
// queued signals.
#include "devicealarm/Msg.h"
#include "devicealarm/Pic.h"
#include "DeviceInfoMetaType.h"

#include <QMetaType>

#include <string>

Q_DECLARE_METATYPE(YK::Protocol::Device::Alarm::Msg)
Q_DECLARE_METATYPE(YK::Protocol::Device::Alarm::MsgList)
Q_DECLARE_METATYPE(YK::Protocol::Device::Alarm::Pic)

// Any thread. Registers the names queued connections look up, with and without the
// namespace and in their reference forms; repeating it is harmless.
void RegisterAlarmMetaTypes();
