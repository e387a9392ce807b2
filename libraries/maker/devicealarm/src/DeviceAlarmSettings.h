#pragma once
// The device-alarm library's configuration and bounds.
#include "JsonPost.h"
#include "devicealarm/AlarmResult.h"

#include <cstddef>
#include <string>

namespace YK::Protocol::Device::Alarm::Settings {

// The alarm service's base URL.
inline std::string BaseUrl()
{
    return AlarmWire::BaseUrl("devicealarm.url", "http://alarm.quintavo.invalid:8091/");
}

constexpr std::size_t kMaxRecords = 10000;
constexpr std::size_t kMaxSearchReplyBytes = 16 * 1024 * 1024;
constexpr std::size_t kMaxPictureBytes = 8 * 1024 * 1024;
// The Base64 text of the largest picture, and room for the rest of the reply.
constexpr std::size_t kMaxPictureReplyBytes = (kMaxPictureBytes + 2) / 3 * 4 + 64 * 1024;

static_assert(AlarmNoReply == -1 && AlarmBadReply == -2 && AlarmTooLarge == -3, "the shared codes of AlarmWire::ResultCode");

}  // namespace YK::Protocol::Device::Alarm::Settings
