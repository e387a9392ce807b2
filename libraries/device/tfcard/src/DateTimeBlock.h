#pragma once
#include "devicecommon/PacketBuffer.h"

#include <cstdint>
#include <ctime>

namespace YK::Protocol::Device::TFCard {

// Any thread. Seconds since 1970 broken down in the computer's local time zone.
std::tm LocalTime(int64_t seconds);
// Any thread. Seconds since 1970 broken down as UTC: the device's wall clock.
std::tm DeviceWallClock(int64_t seconds);
// Any thread. Year, month, day, hour, minute, second as int16 values and 8 zero bytes.
void PutDateTimeBlock(PacketBuffer& packet, std::size_t offset, const std::tm& time);

// A time of day whose hour is not wrapped at 24.
struct TimeOfDay {
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};
// Any thread. start + seconds, seconds carried into minutes and minutes into hours.
TimeOfDay AddSeconds(TimeOfDay start, int64_t seconds);

}  // namespace YK::Protocol::Device::TFCard
