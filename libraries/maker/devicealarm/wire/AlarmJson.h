#pragma once
// The alarm object that alarm searches and alarm pushes share (layout in
// devicealarm/DeviceAlarm.h).
#include "devicealarm/Msg.h"

#include <json/value.h>

namespace YK::Protocol::AlarmWire {

// Any thread. Fills msg from an alarm object; false (msg untouched) when the value is not a
// valid alarm object.
bool AlarmFromJson(const Json::Value& value, Device::Alarm::Msg& msg);

}  // namespace YK::Protocol::AlarmWire
