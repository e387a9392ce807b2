#pragma once
// Results of the device-alarm calls. Any value not listed is the service's own refusal
// code, passed through (see DeviceAlarm.h).
#include <cstdint>

namespace YK::Protocol::Device::Alarm {

enum AlarmResult : int32_t {
    AlarmSuccess = 100,
    AlarmNoReply = -1,    // no connection, no reply before the deadline, or an HTTP error status
    AlarmBadReply = -2,   // the reply is not the documented JSON
    AlarmTooLarge = -3,   // the reply, a record count or the picture exceeds its bound
};

}  // namespace YK::Protocol::Device::Alarm
