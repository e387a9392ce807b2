#pragma once
// One alarm record of a device, as the cloud keeps it.
#include <cstdint>
#include <string>
#include <vector>

namespace YK::Protocol::Device::Alarm {

struct Msg {
    int32_t deviceId = 0;
    int32_t type = 0;       // alarm type code
    bool isAI = false;      // raised by the device's detection feature
    std::string time;       // the alarm time as the device writes it
    int64_t alarmTimeMs = 0;  // ms since 1970
    int64_t ossId = 0;      // storage id of the picture
    int64_t alarmId = 0;    // the alarm's id in the cloud
    std::string picIP;      // the storage host that holds the picture
    // The device's credentials, which the picture service asks for. They travel only in
    // request bodies and are never logged.
    std::string username;
    std::string password;
};

using MsgList = std::vector<Msg>;

}  // namespace YK::Protocol::Device::Alarm
