/*
 * Breaks second counts down into calendar parts, writes such parts into packets as 16-bit fields,
 * and adds a number of seconds to a time of day.
 */
#include "DateTimeBlock.h"

namespace YK::Protocol::Device::TFCard {

std::tm LocalTime(int64_t seconds)
{
    const std::time_t value = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&value, &parts);
    return parts;
}

std::tm DeviceWallClock(int64_t seconds)
{
    const std::time_t value = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&value, &parts);
    return parts;
}

void PutDateTimeBlock(PacketBuffer& packet, std::size_t offset, const std::tm& time)
{
    // tm counts years from 1900 and months from 0, so both are shifted to calendar values first.
    const int values[] = {time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec};
    for (int i = 0; i < 6; ++i)
        packet.PutUInt16(offset + 2 * static_cast<std::size_t>(i), static_cast<uint16_t>(values[i]));
}

// The hour runs on past midnight: 23:59:50 plus 15 gives 65 seconds, so second 5, minute 0 and
// hour 24.
TimeOfDay AddSeconds(TimeOfDay start, int64_t seconds)
{
    const int64_t total = static_cast<int64_t>(start.second) + seconds;
    const int64_t minutes = static_cast<int64_t>(start.minute) + total / 60;
    TimeOfDay result;
    result.second = static_cast<int32_t>(total % 60);
    result.minute = static_cast<int32_t>(minutes % 60);
    result.hour = static_cast<int32_t>(start.hour + minutes / 60);
    return result;
}

}  // namespace YK::Protocol::Device::TFCard
