#pragma once
// The picture of one alarm record.
#include <cstdint>
#include <vector>

namespace YK::Protocol::Device::Alarm {

struct Pic {
    std::vector<char> data;  // the JPEG file's bytes; empty when there is no picture
    int32_t deviceId = 0;
    int64_t alarmId = 0;
};

}  // namespace YK::Protocol::Device::Alarm
